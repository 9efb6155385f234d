/*
 * Splits a command's string resource at its first line feed into the status-bar prompt before it
 * and the short text after it, with a separate fallback rule for toolbar labels.
 */
#include "app/command_strings.h"

#include "res/strings.h"

namespace app {

std::string CommandPrompt(int command) {
  const std::string s = res::LoadString(command).value_or("");
  return s.substr(0, s.find('\n'));
}

std::string CommandShortText(int command) {
  const std::string s = res::LoadString(command).value_or("");
  const size_t lf = s.find('\n');
  return lf == std::string::npos ? std::string() : s.substr(lf + 1);
}

std::string ToolbarLabel(int command) {
  const std::optional<std::string> s = res::LoadString(command);
  if (!s) return "NO TEXT";
  const size_t lf = s->find('\n');
  // For "\nText" the prompt would be empty, so the whole string, line feed included, is returned.
  if (lf == std::string::npos || lf == 0) return *s;
  return s->substr(lf + 1);
}

}  // namespace app
