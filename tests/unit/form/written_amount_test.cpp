#include "form/written_amount.h"

#include <gtest/gtest.h>

namespace {

TEST(WrittenAmount, MoneyAsPeopleWriteIt) {
  struct Case {
    const char* text;
    Cents cents;
  } cases[] = {
      {"12", 1200},
      {"12,5", 1250},
      {"12,50", 1250},
      {"12.50", 1250},
      {"1.234,56", 123456},
      {"1,234.56", 123456},
      {"1234,56", 123456},
      {"1234.5", 123450},
      {"0,05", 5},
      {"0", 0},
      {" 7,10 ", 710},
      {"1.234.567", 123456700},
      {"1,234,567.89", 123456789},
      {"21474836,47", 2147483647},
  };
  for (const auto& c : cases) {
    Cents cents = -1;
    EXPECT_EQ(WrittenAmount::kOk, ParseWrittenAmount(c.text, cents)) << c.text;
    EXPECT_EQ(c.cents, cents) << c.text;
  }
}

TEST(WrittenAmount, RefusedValues) {
  struct Case {
    const char* text;
    WrittenAmount result;
  } cases[] = {
      // One separator and three digits: a thousand euros or one euro and change?
      {"1.234", WrittenAmount::kAmbiguous},
      {"1,234", WrittenAmount::kAmbiguous},
      {"12,345", WrittenAmount::kAmbiguous},
      {"", WrittenAmount::kInvalid},
      {"  ", WrittenAmount::kInvalid},
      {"12,", WrittenAmount::kInvalid},
      {",50", WrittenAmount::kInvalid},
      {"12,500", WrittenAmount::kAmbiguous},
      {"12,5000", WrittenAmount::kInvalid},
      {"1.234.56", WrittenAmount::kInvalid},     // grouping and decimals with the same character
      {"1.23,45", WrittenAmount::kInvalid},      // a group of two
      {"1234.567,89", WrittenAmount::kInvalid},  // first group of four
      {"1,234.567", WrittenAmount::kInvalid},    // two grouping characters
      {"1..234", WrittenAmount::kInvalid},
      {"-12,50", WrittenAmount::kInvalid},
      {"+12", WrittenAmount::kInvalid},
      {"12,50 EUR", WrittenAmount::kInvalid},
      {"1 234,56", WrittenAmount::kInvalid},
      {"12e3", WrittenAmount::kInvalid},
      {"21474836,48", WrittenAmount::kTooLarge},
      {"99999999999999999999999", WrittenAmount::kTooLarge},
  };
  for (const auto& c : cases) {
    Cents cents = -1;
    EXPECT_EQ(c.result, ParseWrittenAmount(c.text, cents)) << c.text;
    EXPECT_EQ(-1, cents) << c.text;
  }
}

}  // namespace
