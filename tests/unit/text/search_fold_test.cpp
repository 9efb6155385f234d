/*
 * Checks search folding. SearchFold lowers the case, writes ß as "ss" and keeps umlauts.
 * SearchContains looks for a term that is already folded inside the folded text.
 */
#include "text/search_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SearchFold, LowerCaseAndSharpSAsSsUmlautsKept) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Stra\xDF" "e", "strasse"}, {"SCHLOSS", "schloss"}, {"M\xDCLLER", "m\xFCller"}, {"\xDF\xDF", "ssss"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(text::SearchFold(c.text), c.folded) << c.text;
}

// "schlo\xDF" as a term is not folded and misses, and "mueller" misses because umlauts are not
// expanded. An empty term is always found. 100 ß fold to 200 characters, which goes past the small
// buffer.
TEST(SearchFold, ContainsComparesFoldedTexts) {
  const struct {
    std::string text;
    const char* term;
    bool found;
  } cases[] = {
      {"Schlo\xDF" "allee", "schloss", true}, {"Schlossallee", "schlo\xDF", false},  // the term must come folded
      {"Schlossallee", "schloss", true},     {"Gro\xDF" "e", "osse", true},           {"Gro\xDF" "e", "ose", false},
      {"M\xFCller", "mueller", false},       {"abc", "", true},                       {std::string(100, '\xDF'), "ssss", true},  // longer than the small buffer
  };
  for (const auto& c : cases) EXPECT_EQ(text::SearchContains(c.text, c.term), c.found) << c.text << " / " << c.term;
}

}  // namespace
