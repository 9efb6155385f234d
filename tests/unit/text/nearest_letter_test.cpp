/*
 * Checks ConvertToCp1252, which turns UTF-8 into code page 1252. A letter the page lacks is
 * replaced by the nearest letter it holds, and LetterReplacements records each replacement. A
 * character with no such letter makes the conversion fail, and the result names the refused code
 * point. Combining marks are joined to the letter before them before anything is replaced.
 * RefusalMessage and ReplacementMessage turn these results into the texts the user sees.
 */
#include "text/nearest_letter.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

TEST(NearestLetter, NamesOfEuropeanCustomers) {
  const struct {
    const char* utf8;
    const char* printed;   // UTF-8 of what goes onto paper
    const char* replaced;  // as the user is told
  } cases[] = {
      {"Łukasz Wiśniewski", "Lukasz Wisniewski", "Ł → L, ś → s"},
      {"Ayşe Yılmaz", "Ayse Yilmaz", "ş → s, ı → i"},
      {"Erdős Pál, Győr", "Erdös Pál, Györ", "ő → ö"},  // each letter named once
      {"Kűrt Űrsula", "Kürt Ürsula", "ű → ü, Ű → Ü"},
      {"Dvořák Čapek", "Dvorák Capek", "ř → r, Č → C"},
      {"Ștefan Țurcanu", "Stefan Turcanu", "Ș → S, Ț → T"},     // Romanian comma below
      {"Şerban Ţepeş", "Serban Tepes", "Ş → S, Ţ → T, ş → s"},  // and the cedilla forms
      {"Nguyễn Thị Ánh", "Nguyên Thi Ánh", "ễ → ê, ị → i"},
      {"Mammədov", "Mammedov", "ə → e"},
      {"Ĳsselmeer", "IJsselmeer", "Ĳ → IJ"},
      {"Müller Straße 5", "Müller Straße 5", ""},  // code page 1252 as it is
      {"Šimon Žák", "Šimon Žák", ""},
      // Decomposed: a letter and a combining mark after it.
      {"Wis\u0301niewski", "Wisniewski", "ś → s"},
      {"Mu\u0308ller", "Müller", ""},
      {"Nguye\u0302\u0303n", "Nguyên", "ễ → ê"},
  };
  for (const auto& c : cases) {
    text::LetterReplacements replaced;
    const text::Cp1252Conversion conv = text::ConvertToCp1252(c.utf8, &replaced);
    ASSERT_TRUE(conv.ok) << c.utf8;
    EXPECT_EQ(text::ToUtf8(conv.text), c.printed) << c.utf8;
    EXPECT_EQ(replaced.Describe(), c.replaced) << c.utf8;
  }
}

TEST(NearestLetter, EveryLetterOfLatinExtendedAIsHeldOrReplaced) {
  // Latin Extended-A is U+0100 to U+017F, 128 code points; EXPECT_NE on two bools demands exactly
  // one of "the page holds it" and "a nearest letter exists".
  for (char32_t cp = 0x100; cp <= 0x17F; ++cp) {
    const std::string_view by = text::NearestLetter(cp);
    EXPECT_NE(text::IsRepresentable(cp), !by.empty()) << std::hex << static_cast<unsigned>(cp);
    // The replacement is letters only: no "?" and nothing the code page lacks.
    for (const char c : by)
      EXPECT_TRUE(text::ToUpper(c) != text::ToLower(c) || c == '\xDF') << std::hex << static_cast<unsigned>(cp);
  }
}

// The refused cases include a zero-width space, the hyphen U+2010, a combining mark with no letter
// before it and an enclosing mark.
TEST(NearestLetter, OtherScriptsAndSymbolsAreRefusedByName) {
  const struct {
    const char* utf8;
    char32_t refused;
  } cases[] = {
      {"Иван Петров", U'И'},   {"Łukasz Ωmega", U'Ω'},       {"山田", U'山'},           {"Anna 😀", U'😀'},
      {"A\u200Bb", U'\u200B'}, {"Wiśniewski ‐ Nowak", U'‐'}, {"\u0301Anna", U'\u0301'}, {"Łu\u20DDkasz", U'\u20DD'},
  };
  for (const auto& c : cases) {
    const text::Cp1252Conversion conv = text::ConvertToCp1252(c.utf8);
    EXPECT_FALSE(conv.ok) << c.utf8;
    EXPECT_EQ(static_cast<unsigned>(conv.refused), static_cast<unsigned>(c.refused)) << c.utf8;
  }
  EXPECT_TRUE(text::RefusalMessage(U'Ж').starts_with("Das Zeichen „Ж“ (U+0416) lässt sich nicht drucken"));
  // An invisible character is named by its number alone.
  EXPECT_TRUE(text::RefusalMessage(U'\u200B').starts_with("Das Zeichen (U+200B) lässt sich nicht drucken"));
  // These are code page bytes, not valid UTF-8, so the conversion fails with invalidUtf8 rather
  // than naming a character.
  const text::Cp1252Conversion broken = text::ConvertToCp1252("Gr\xFC\xDF");
  EXPECT_FALSE(broken.ok);
  EXPECT_TRUE(broken.invalidUtf8);
}

TEST(NearestLetter, MessageNamesEveryReplacement) {
  text::LetterReplacements replaced;
  // ó is in the code page and is not listed; Ł and ź are listed in the order they occur.
  ASSERT_TRUE(text::ConvertToCp1252("Łódź", &replaced).ok);
  EXPECT_EQ(text::ReplacementMessage(replaced),
            "Buchstaben, die die Formulare nicht drucken können, wurden durch die nächsten ersetzt: Ł → L, ź → z.");
}

}  // namespace
