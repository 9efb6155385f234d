/*
 * Checks the code page 1252 helpers. Letters are tested in both case directions, including the
 * pairs at 0x8A–0x9F. Comparison is byte-wise and has a case-insensitive form that folds to lower
 * case. The UTF-8 conversion round-trips all 256 bytes and refuses text the code page cannot hold.
 * The _cp literal turns UTF-8 source text into code page bytes at compile time.
 */
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

#include <gtest/gtest.h>

namespace {

// Each pair is checked both ways: ToLower of the upper byte and ToUpper of the lower one.
TEST(Cp1252Case, MapsEveryLetterPairOfTheCodePage) {
  // upper, lower
  const struct {
    unsigned char up, low;
  } pairs[] = {{'A', 'a'},         {'Z', 'z'},         {0xC4, 0xE4} /*Ä*/, {0xD6, 0xF6} /*Ö*/,
               {0xDC, 0xFC} /*Ü*/, {0xC0, 0xE0},       {0xDE, 0xFE},       {0x8A, 0x9A} /*Š*/,
               {0x8C, 0x9C} /*Œ*/, {0x8E, 0x9E} /*Ž*/, {0x9F, 0xFF} /*Ÿ*/};
  for (auto p : pairs) {
    EXPECT_EQ(static_cast<unsigned char>(text::ToLower(static_cast<char>(p.up))), p.low) << int(p.up);
    EXPECT_EQ(static_cast<unsigned char>(text::ToUpper(static_cast<char>(p.low))), p.up) << int(p.low);
  }
  // Letters without a partner and non-letters stay.
  for (int c : {0xDF /*ß*/, 0xD7 /*×*/, 0xF7 /*÷*/, 0xB5 /*µ*/, int('1'), int('@'), int('['), 0x80}) {
    EXPECT_EQ(static_cast<unsigned char>(text::ToLower(static_cast<char>(c))), c);
    EXPECT_EQ(static_cast<unsigned char>(text::ToUpper(static_cast<char>(c))), c);
  }
  EXPECT_EQ(text::Lower("M\xDC"
                        "LLER Stra\xDF"
                        "e"),
            "m\xFC"
            "ller stra\xDF"
            "e");
  EXPECT_EQ(text::Upper("\xE4rzte"), "\xC4RZTE");
}

TEST(Cp1252Compare, ByteWiseAndCaseInsensitive) {
  // Bytes compare unsigned: 'Z' is 0x5A and Ä is 0xC4, so "Zander" comes first.
  EXPECT_LT(text::Compare("Zander", "\xC4rzte"), 0);  // Ä sorts after Z byte-wise
  EXPECT_LT(text::Compare("abc", "abcd"), 0);
  EXPECT_EQ(text::Compare("", ""), 0);
  EXPECT_GT(text::Compare("b", "a"), 0);
  EXPECT_EQ(text::CompareNoCase("VARNO QUILDESH", "Varno Quildesh"), 0);
  EXPECT_TRUE(text::EqualsNoCase("\xC4RZTE", "\xE4rzte"));
  // The trailing space alone makes the texts unequal.
  EXPECT_FALSE(text::EqualsNoCase("Varno Quildesh ", "Varno Quildesh"));
  // Folding goes to lower case: '_' (0x5F) lies between upper and lower letters.
  EXPECT_GT(text::CompareNoCase("a", "_"), 0);
  // Folded to lower, 'A' becomes 0x61, above '_' at 0x5F; folded to upper it would be 0x41 and
  // sort below.
  EXPECT_GT(text::CompareNoCase("A", "_"), 0);
}

TEST(Cp1252Utf8, RoundTripsEveryByte) {
  std::string all;
  // Includes byte 0, which std::string holds like any other.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string back;
  ASSERT_TRUE(text::FromUtf8(text::ToUtf8(all), back));
  EXPECT_EQ(back, all);
  EXPECT_EQ(text::ToUtf8("\x80 \xE4"), "\u20AC \u00E4");
}

TEST(Cp1252Utf8, RefusesWhatTheCodePageCannotHold) {
  std::string out;
  const char* bad[] = {"\u0100",                              // Ā
                       "\xE2\x82",                            // cut sequence
                       "\xC0\xAF",                            // overlong
                       "\xED\xA0\x80",                        // surrogate
                       "\xFF",         "a\xF0\x9F\x98\x80"};  // stray byte, emoji
  for (const char* s : bad) EXPECT_FALSE(text::FromUtf8(s, out)) << s;
  // FromUtf8Lossy puts one "?" for each character it cannot hold: Ā and the stray 0xFF each become
  // one.
  EXPECT_EQ(text::FromUtf8Lossy("a\u0100b\xFF"), "a?b?");
  ASSERT_TRUE(text::FromUtf8("Gr\u00FC\u00DF \u20AC\u0160", out));
  EXPECT_EQ(out, "Gr\xFC\xDF \x80\x8A");
}

}  // namespace

TEST(Cp1252Literal, TurnsUtf8SourceTextIntoCodePageBytes) {
  using namespace text::literals;
  // The literal is constexpr, so the bytes are fixed at compile time.
  constexpr std::string_view kGerman = "Bitte geben Sie ein gültiges Datum ein. Größe: 5 € – „ok“"_cp;
  EXPECT_EQ(kGerman, std::string_view("Bitte geben Sie ein g\xFCltiges Datum ein. Gr\xF6\xDF"
                                      "e: 5 \x80 \x96 \x84ok\x93"));
  EXPECT_EQ(text::ToUtf8(kGerman), "Bitte geben Sie ein gültiges Datum ein. Größe: 5 € – „ok“");
  static_assert(""_cp.empty());
  // Seven letters, each two bytes in the UTF-8 source, give seven code page bytes.
  static_assert("ÄÖÜäöüß"_cp.size() == 7);
}
