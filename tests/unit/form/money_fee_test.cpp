/*
 * Checks how the stored fee text turns into cents and where the fee counts. FeeFromText keeps the
 * stored text, reports whether it was valid, and uses 200 cents when the text is empty or invalid.
 * AmountFits and FeeOnForm apply the fee only to the parcel form.
 */
#include "form/money_fee.h"

#include <gtest/gtest.h>

namespace {

TEST(MoneyFee, StoredTextsAndWhatIsUsed) {
  struct Case {
    const char* stored;
    bool valid;
    Cents fee;
  } cases[] = {
      {"", true, 200},  // missing or empty: the default
      {"  ", true, 200},
      {"150", true, 150},
      {" 0 ", true, 0},
      {"999999", true, 999999},
      {"1000000", false, 200},  // beyond the amount boxes
      {"99999999999999999999", false, 200},
      {"-300", false, 200},
      {"150 Cent", false, 200},
      {"2,50", false, 200},
      {"abc", false, 200},
  };
  // Valid texts are whole cents from 0 to 999999, with blanks around them allowed; a unit, a
  // decimal comma or a sign makes the text invalid.
  for (const auto& c : cases) {
    const FeeSetting setting = FeeFromText(c.stored);
    EXPECT_EQ(c.valid, setting.valid) << c.stored;
    EXPECT_EQ(c.fee, setting.fee) << c.stored;
    EXPECT_EQ(c.stored, setting.stored);
  }
}

// Only the parcel form prints amount plus fee, so only there does the fee take room in the boxes.
TEST(MoneyFee, AmountFitsWithTheFeeOnlyWhereTheFormPrintsIt) {
  struct Case {
    FormKind kind;
    Cents amount;
    bool fits;
  };
  // For Nachnahmepaket 999799 plus 200 is 999999, the most the boxes hold, while 999800 reaches
  // 1000000. Other kinds allow up to 999999, and a negative amount never fits.
  const Case cases[] = {
      {Nachnahmepaket, 999799, true}, {Nachnahmepaket, 999800, false},  {Nachnahmebrief, 999800, true},
      {Nachnahmebrief, 999999, true}, {Inkassobeleg, 999999, true},     {Auslandsbeleg, 999999, true},
      {NormalesPaket, 999999, true},  {Nachnahmebrief, 1000000, false}, {Auslandsbeleg, -1, false},
      {Nachnahmepaket, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ": " + std::to_string(c.amount));
    EXPECT_EQ(AmountFits(c.kind, c.amount, 200), c.fits);
    EXPECT_EQ(FeeOnForm(c.kind, 200), c.kind == Nachnahmepaket ? 200 : 0);
  }
}

}  // namespace
