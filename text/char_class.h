#pragma once
// The few character classes the program's texts are read with, the same in every locale.

#include <cstdio>
#include <string>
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

// A C0 control character or DEL: outside text shows it as \xNN, so it can neither cut a message
// nor reach a terminal.
constexpr bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The text with every byte that `hidden` picks written as \xNN.
template <typename Hidden>
std::string ShowBytesAsHex(std::string_view s, Hidden hidden) {
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (hidden(c)) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace text
