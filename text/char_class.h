#pragma once
// The few character classes the program's texts are read with, the same in every locale.

#include <string_view>

namespace text {

// A blank separates words on a line: space or tab.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only the ten ASCII digits, never a locale's other digits.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text without blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace text
