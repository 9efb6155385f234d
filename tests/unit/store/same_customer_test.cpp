/*
 * Tests the matching of customers written in different ways: SameCustomerForm evens out one text,
 * SameCustomerKey combines five texts per customer, and DoubleGroups gathers candidates with equal
 * keys into groups, the record to keep first. Literals with _cp are CP1252 bytes.
 */
#include "store/same_customer.h"

#include <gtest/gtest.h>

#include "text/cp1252_literal.h"
#include "time/date.h"

namespace {

using namespace text::literals;

// Two texts count as the same when their evened-out forms compare equal.
TEST(SameCustomerForm, EvensOutWhatPeopleWriteDifferently) {
  const struct {
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"Kühne"_cp, "KUEHNE", true},  // umlaut and its spelling, case
      {"Müller"_cp, "mueller", true},
      {"Schloßallee 3"_cp, "Schlossallee 3", true},  // ß and ss
      {"Hauptstr. 5", "Hauptstraße 5"_cp, true},     // the abbreviation
      {"Hauptstr 5", "Haupt Strasse 5", true},       // without the dot, blanks between
      {"Lange Str.", "Lange Straße"_cp, true},       // at the end
      {"Am  Markt 1", "Am Markt 1", true},           // blanks
      {"Ärzte GmbH"_cp, "aerzte gmbh", true},
      {"Strand 4", "Strasse 4", false},  // "str" followed by a letter is no abbreviation
      {"Straubing", "Strasseubing", false},
      {"Hauptstr. 5", "Hauptstr. 6", false},
      {"Meier", "Maier", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::SameCustomerForm(c.a) == store::SameCustomerForm(c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST(SameCustomerKey, TextsAreKeptApartByField) {
  // "Frau" + "Eva Lang" is not "Frau Eva" + "Lang".
  EXPECT_NE(store::SameCustomerKey({"Frau", "Eva Lang", "", "", ""}),
            store::SameCustomerKey({"Frau Eva", "Lang", "", "", ""}));
  // Case and repeated blanks do not change the key.
  EXPECT_EQ(store::SameCustomerKey({"Frau", "Eva Lang", "Ring 3", "10115 Berlin", "Deutschland"}),
            store::SameCustomerKey({"FRAU", "eva  lang", "Ring 3", "10115 berlin", "deutschland"}));
}

// Row 6 differs only in house number and so stays out of every group, since a customer without a
// double forms none.
TEST(DoubleGroups, GroupsTheSameCustomerAndKeepsTheOnePrintedLast) {
  struct Row {
    int32_t nummer;
    uint32_t printed;
    store::CustomerTexts texts;
  };
  const uint32_t may = CDate(3, 5, 2026).Pack(), june = CDate(1, 6, 2026).Pack();
  const std::vector<Row> rows = {
      {1, may, {"Herrn", "Jürgen Kühne"_cp, "Schloßallee 3"_cp, "10115 Berlin", "Deutschland"}},
      {2, 0, {"Frau", "Eva Lang", "Ring 3", "1010 Wien", "Österreich"_cp}},
      {3, june, {"Herrn", "Juergen Kuehne", "Schlossallee 3", "10115 BERLIN", "Deutschland"}},
      {4, may, {"herrn", "jürgen kühne"_cp, "Schloßallee  3"_cp, "10115 Berlin", "Deutschland"}},
      {5, 0, {"Frau", "Eva Lang", "Ring 3", "1010 Wien", "Oesterreich"}},
      {6, 0, {"Frau", "Eva Lang", "Ring 4", "1010 Wien", "Österreich"_cp}},  // another house
      {7, 0, {"Frau", "Eva Lang", "Ring 3", "1010 Wien", "Österreich"_cp}},
  };
  std::vector<store::DoubleCandidate> candidates;
  for (const Row& r : rows) candidates.push_back({r.nummer, r.printed});
  // The callback gets a candidate's index and returns its texts.
  const auto groups = store::DoubleGroups(candidates, [&](size_t i) { return rows[i].texts; });
  std::vector<std::vector<int32_t>> numbers;
  for (const auto& group : groups) {
    numbers.emplace_back();
    for (size_t i : group) numbers.back().push_back(candidates[i].nummer);
  }
  // Kühne: 3 was printed last and is kept; Lang: none printed, the latest entry (7) is kept.
  EXPECT_EQ(numbers, (std::vector<std::vector<int32_t>>{{3, 1, 4}, {7, 2, 5}}));
  // Empty input gives no groups, so the callback is never used.
  EXPECT_TRUE(store::DoubleGroups({}, [&](size_t i) { return rows[i].texts; }).empty());
}

}  // namespace
