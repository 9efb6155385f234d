/*
 * Expands a printf-style pattern, substituting only %s and %%; every other sequence, including a
 * trailing lone %, is copied as it stands.
 */
#include "app/message_text.h"

namespace app {

std::string FormatMessageText(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 64);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 's') {
        // Arguments beyond the last %s are ignored.
        if (next != args.end()) out.append(*next++);
        ++i;
        continue;
      }
      if (pattern[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

}  // namespace app
