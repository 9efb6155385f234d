#include "form/money_fee.h"

#include <gtest/gtest.h>

namespace {

TEST(MoneyFee, StoredTextsAndWhatIsUsed) {
  struct Case {
    const char* stored;
    bool valid;
    Cents fee;
  } cases[] = {
      {"", true, 200},          // missing or empty: the default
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
  for (const auto& c : cases) {
    const FeeSetting setting = FeeFromText(c.stored);
    EXPECT_EQ(c.valid, setting.valid) << c.stored;
    EXPECT_EQ(c.fee, setting.fee) << c.stored;
    EXPECT_EQ(c.stored, setting.stored);
  }
}

}  // namespace
