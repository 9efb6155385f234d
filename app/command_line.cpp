/*
 * Builds and searches the program's command line: arguments are joined into one line, switches are
 * found in a lower-cased copy, and their values are read from the line as typed.
 */
#include "app/command_line.h"

#include <cstdlib>
#include <string_view>

#include "settings/output_file.h"
#include "text/cp1252.h"

namespace app {

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) {
    if (!line.empty()) line += ' ';
    // An argument with a blank that already holds a quote is left as it is, so quotes are never
    // doubled; a b becomes "a b".
    if (a.find(' ') != std::string::npos && a.find('"') == std::string::npos) {
      line += '"' + a + '"';
    } else {
      line += a;
    }
  }
  return line;
}

std::string GetCommandLineValue(std::string_view line, std::string_view switchText) {
  const size_t at = line.find(switchText);
  if (at == std::string_view::npos) return {};
  size_t i = at + switchText.size();
  while (i < line.size() && (line[i] == ' ' || line[i] == '"')) ++i;
  // Without a closing quote the value runs to the line's end, so any blanks and later switches
  // become part of it.
  const size_t end = line.find('"', i);
  std::string value(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
  if (!value.empty() && value.back() == '\\') value.pop_back();
  return value;
}

CommandLine::CommandLine(std::string line) : line_(std::move(line)) {
  // Lower-casing in the code page keeps every byte in place, so offsets match between the two.
  lower_ = text::Lower(line_);
}

bool CommandLine::Has(std::string_view lowerSwitch) const { return lower_.find(lowerSwitch) != std::string::npos; }

std::string CommandLine::Value(std::string_view lowerSwitch) const {
  const size_t at = lower_.find(lowerSwitch);
  if (at == std::string::npos) return {};
  const std::string_view typed = std::string_view(line_).substr(at);
  // The switch is cut from the typed line at the offset found in the copy, so GetCommandLineValue
  // matches it in whatever letter case it was typed.
  return GetCommandLineValue(typed, typed.substr(0, lowerSwitch.size()));
}

bool HasVersionSwitch(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (text::Lower(a) == "/version") return true;
  return false;
}

void WriteVersionOutput(std::string& out) {
  const char* env = std::getenv(kVersionPathVariable);
  const std::string path = (env && *env) ? env : kDefaultVersionPath;
  settings::OutputFile file;
  if (file.Create(path) != settings::OutputStatus::kOk) return;
  const std::string_view version = kVersionString;
  file.Write(version.data(), version.size());
  if (file.Commit() != settings::OutputStatus::kOk) return;
  out = std::string("Version ") + kVersionString;
}

}  // namespace app
