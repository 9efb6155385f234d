#include "text/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalSafe, ShowsWhatATerminalWouldObeyAndKeepsTheText) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Müller & Söhne – 12 €", "Müller & Söhne – 12 €"},
      {"a\x1b[2Jb", "a\\x1B[2Jb"},  // escape sequence
      {"zeile\nzwei\rdrei\tvier\x7f", "zeile\\x0Azwei\\x0Ddrei\\x09vier\\x7F"},
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m"},                             // U+009B, the one-character CSI
      {"\xc2\xa0|\xc2\x80", "\xc2\xa0|\\xC2\\x80"},  // U+00A0 is text, U+0080 is not
      {"\x9b"
       "31m",
       "\\x9B31m"},                              // a lone byte of a single-byte code
      {"M\xfcller", "M\\xFCller"},               // code page 1252, not UTF-8
      {"\xe2\x82", "\\xE2\\x82"},                // cut sequence
      {"\xc0\xaf", "\\xC0\\xAF"},                // overlong
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},       // surrogate
      {"\xf0\x9f\x93\xa6", "\xf0\x9f\x93\xa6"},  // four bytes
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, text::TerminalSafe(c.in)) << c.out;
}

}  // namespace
