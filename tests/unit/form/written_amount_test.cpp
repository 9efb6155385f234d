/*
 * Tests two amount parsers and the limits of form amounts. ParseWrittenAmount is the strict
 * reader; ParseTypedAmount reads field text and also takes a blank field and a currency mark. Both
 * return a WrittenAmount status and set the Cents output only on kOk. Each case starts the output
 * at -1 so that a write on refusal would show. The round-trip test ties ParseTypedAmount to the
 * two formats the program itself shows.
 */
#include "form/written_amount.h"

#include <gtest/gtest.h>

namespace {

// Either ',' or '.' may be the decimal mark, followed by one or two digits; the other character
// may group thousands in threes. For example, "1.234,56" reads as 123456 and "1,234,567.89" as
// 123456789. The last case is the largest value accepted: 2147483647 cents.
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
    // The starting value -1 cannot be a result, since even "0" reads as 0.
    Cents cents = -1;
    EXPECT_EQ(WrittenAmount::kOk, ParseWrittenAmount(c.text, cents)) << c.text;
    EXPECT_EQ(c.cents, cents) << c.text;
  }
}

// One separator followed by exactly three digits could be grouping or decimals, so it is
// kAmbiguous; four digits after it ("12,5000") is kInvalid. Signs, spaces inside the number,
// exponents and text are refused. "21474836,48", one cent above the largest accepted value, is
// kTooLarge, and so is a run of digits far longer than any int.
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
    // Every refusal leaves the output exactly as it was.
    EXPECT_EQ(-1, cents) << c.text;
  }
}

}  // namespace

namespace {

// Unlike the strict reader, an empty or blank field reads as 0 cents with kOk. One trailing
// currency mark is taken, with or without a space ("12,50eur"), as is a trailing \x80 byte. A mark
// placed before the number or given twice is kInvalid. "1234,567" is still kAmbiguous. Nine digits
// are already kTooLarge here.
TEST(TypedAmount, ReadsWhatTheFieldShowsAndWhatPeopleType) {
  struct Case {
    const char* text;
    WrittenAmount result;
    Cents cents;  // only for kOk
  } cases[] = {
      {"", WrittenAmount::kOk, 0},
      {"   ", WrittenAmount::kOk, 0},
      {"12", WrittenAmount::kOk, 1200},
      {"12,5", WrittenAmount::kOk, 1250},
      {"12.50", WrittenAmount::kOk, 1250},
      {"1.234,56", WrittenAmount::kOk, 123456},
      {"1,234.56", WrittenAmount::kOk, 123456},
      {"1234,56 EUR", WrittenAmount::kOk, 123456},
      {"1234.56 EUR", WrittenAmount::kOk, 123456},
      {"12.5 EUR", WrittenAmount::kOk, 1250},
      {"12,50eur", WrittenAmount::kOk, 1250},
      {"12,50 \x80", WrittenAmount::kOk, 1250},
      {"0.00 EUR", WrittenAmount::kOk, 0},
      {"1.234", WrittenAmount::kAmbiguous, 0},
      {"12,555", WrittenAmount::kAmbiguous, 0},
      {"1234,567", WrittenAmount::kAmbiguous, 0},
      {"12,5555", WrittenAmount::kInvalid, 0},
      {"1e9", WrittenAmount::kInvalid, 0},
      {"zwölf", WrittenAmount::kInvalid, 0},
      {"EUR", WrittenAmount::kInvalid, 0},
      {"12 EUR EUR", WrittenAmount::kInvalid, 0},
      {"EUR 12", WrittenAmount::kInvalid, 0},
      {"-12,50", WrittenAmount::kInvalid, 0},
      {"100000000", WrittenAmount::kTooLarge, 0},
  };
  for (const auto& c : cases) {
    Cents cents = -1;
    EXPECT_EQ(c.result, ParseTypedAmount(c.text, cents)) << c.text;
    EXPECT_EQ(c.result == WrittenAmount::kOk ? c.cents : -1, cents) << c.text;
  }
}

// Each sample value, from 0 up to kMaxFormAmount, is formatted both by FormatMoney and by
// FormatAmountEntry with the current currency, and must read back to the same cents. A change to
// either format has to stay readable by ParseTypedAmount.
TEST(TypedAmount, TheFieldTextAndTheOlderFormReadBackToTheirCents) {
  for (Cents c : {0, 5, 50, 1250, 100000, 123456, kMaxFormAmount}) {
    for (const std::string& shown : {FormatMoney(c), FormatAmountEntry(c, GetCurrency())}) {
      Cents back = -1;
      EXPECT_EQ(WrittenAmount::kOk, ParseTypedAmount(shown, back)) << shown;
      EXPECT_EQ(c, back) << shown;
    }
  }
}

// A form amount is the sum of the amount and the fee, and it must not exceed MaxFormAmount. For
// example, 999799 + 200 = 999999 fits, while 999800 + 200 = 1000000 does not. A negative amount or
// fee never fits. 2147483647 + 200 would overflow an int, and it must be refused rather than come
// out as a sum that looks small. A fee is valid from 0 to 999999.
TEST(FormAmount, FeeAndSumMustFitTheBoxes) {
  EXPECT_EQ(MaxFormAmount(), 999999);
  EXPECT_TRUE(FitsFormAmount(999799, 200));
  EXPECT_FALSE(FitsFormAmount(999800, 200));
  EXPECT_TRUE(FitsFormAmount(0, 0));
  EXPECT_FALSE(FitsFormAmount(-1, 200));
  EXPECT_FALSE(FitsFormAmount(2147483647, 200));  // no saturation into a "fitting" sum
  EXPECT_FALSE(FitsFormAmount(100, -300));
  EXPECT_TRUE(IsValidFee(0));
  EXPECT_TRUE(IsValidFee(999999));
  EXPECT_FALSE(IsValidFee(1000000));
  EXPECT_FALSE(IsValidFee(-1));
}

}  // namespace
