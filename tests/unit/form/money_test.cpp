/*
 * Checks the money helpers over signed 32-bit cents: German number words for the euros, the plain,
 * form and entry texts of an amount, and the text people read, with thousands points and the euro
 * sign. ParseAmount must read back every entry text and saturate at the Cents limits instead of
 * wrapping.
 */
#include "form/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

constexpr Cents kMax = std::numeric_limits<Cents>::max();
constexpr Cents kMin = std::numeric_limits<Cents>::min();

TEST(Money, AmountInWords) {
  struct Case {
    Cents cents;
    const char* words;
  };
  // Only whole euros are spoken, so 150 cents give eins, and anything under one euro, zero or
  // negative gives "/". 10100000 cents are 101000 euros, spoken as einhunderteinstausend.
  const Case cases[] = {
      {1, "/"},
      {99, "/"},
      {0, "/"},
      {-100, "/"},
      {-500000, "/"},
      {kMin, "/"},
      {100, "eins"},
      {150, "eins"},
      {1100, "elf"},
      {1200, "zw\xF6lf"},
      {1500, "f\xFCnfzehn"},
      {2000, "zwanzig"},
      {2100, "einundzwanzig"},
      {3100, "einunddreissig"},
      {5500, "f\xFCnfundf\xFCnfzig"},
      {9999, "neunundneunzig"},
      {10000, "einhundert"},
      {10100, "einhunderteins"},
      {12300, "einhundertdreiundzwanzig"},
      {99999, "neunhundertneunundneunzig"},
      {100000, "eintausend"},
      {100100, "eintausendeins"},
      {200000, "zweitausend"},
      {2000000, "zwanzigtausend"},
      {10100000, "einhunderteinstausend"},
      {100000000, "einemillion"},
      {100000100, "einemillioneins"},
      {123456789, "einemillionzweihundertvierunddreissigtausendf\xFCnfhundertsiebenundsechzig"},
      {250000000, "zweimillionenf\xFCnfhunderttausend"},
      {kMax, "einundzwanzigmillionenvierhundertvierundsiebzigtausendachthundertsechsunddreissig"},
  };
  for (const Case& c : cases) EXPECT_EQ(AmountInWords(c.cents), c.words) << c.cents;
}

// NumberWords covers only 1 to 999; 0, negatives and 1000 or more give an empty text.
TEST(Money, NumberWordsOutsideItsRangeIsEmpty) {
  EXPECT_EQ(NumberWords(0), "");
  EXPECT_EQ(NumberWords(1), "eins");
  EXPECT_EQ(NumberWords(101), "einhunderteins");
  EXPECT_EQ(NumberWords(120), "einhundertzwanzig");
  EXPECT_EQ(NumberWords(121), "einhunderteinundzwanzig");
  EXPECT_EQ(NumberWords(-1), "");
  EXPECT_EQ(NumberWords(1000), "");
  EXPECT_EQ(NumberWords(kMax), "");
}

TEST(Money, AmountTexts) {
  struct Case {
    Cents cents;
    const char* amount;
    const char* form;
    const char* entry;
  };
  // The plain and entry texts use a decimal point and append the currency; the form text uses a
  // comma and has none.
  const Case cases[] = {
      {0, "0.00 EUR", "0,00", "0.00 EUR"},
      {1, "0.01 EUR", "0,01", "0.01 EUR"},
      {5, "0.05 EUR", "0,05", "0.05 EUR"},
      {100, "1.00 EUR", "1,00", "1.00 EUR"},
      {200, "2.00 EUR", "2,00", "2.00 EUR"},
      {1250, "12.50 EUR", "12,50", "12.50 EUR"},
      {2100, "21.00 EUR", "21,00", "21.00 EUR"},
      {12345, "123.45 EUR", "123,45", "123.45 EUR"},
      {100000, "1000.00 EUR", "1000,00", "1000.00 EUR"},
      {123456789, "1234567.89 EUR", "1234567,89", "1234567.89 EUR"},
      // The plain pattern lets the sign take a digit place; the entry text does not.
      {-5, "-.05 EUR", "-,05", "-0.05 EUR"},
      {-50, "-.50 EUR", "-,50", "-0.50 EUR"},
      {-150, "-1.50 EUR", "-1,50", "-1.50 EUR"},
      {-12345, "-123.45 EUR", "-123,45", "-123.45 EUR"},
      {kMax, "21474836.47 EUR", "21474836,47", "21474836.47 EUR"},
      {kMin, "-21474836.48 EUR", "-21474836,48", "-21474836.48 EUR"},
  };
  EXPECT_EQ(GetCurrency(), "EUR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cents);
    EXPECT_EQ(FormatAmount(c.cents), c.amount);
    EXPECT_EQ(FormatFormAmount(c.cents), c.form);
    EXPECT_EQ(FormatAmountEntry(c.cents, GetCurrency()), c.entry);
  }
  // Without a currency argument the entry text still ends in a blank.
  EXPECT_EQ(FormatAmountEntry(1250), "12.50 ");
  EXPECT_EQ(FormatAmountEntry(-5, ""), "-0.05 ");
}

TEST(Money, MoneyAsPeopleReadIt) {
  const struct {
    Cents cents;
    const char* utf8;
  } cases[] = {
      {0, "0,00 €"},
      {5, "0,05 €"},
      {1250, "12,50 €"},
      {99999, "999,99 €"},
      {100000, "1.000,00 €"},
      {123456, "1.234,56 €"},
      {123456789, "1.234.567,89 €"},
      {-5, "-0,05 €"},
      {-123456, "-1.234,56 €"},
      {kMax, "21.474.836,47 €"},
      {kMin, "-21.474.836,48 €"},
  };
  // Thousands are grouped with points and cents follow a comma; the result is converted to UTF-8
  // for the comparison.
  for (const auto& c : cases) EXPECT_EQ(text::ToUtf8(FormatMoney(c.cents)), c.utf8) << c.cents;
  // The euro sign is the code page's own character.
  EXPECT_EQ(FormatMoney(100), "1,00 €"_cp);
}

TEST(Money, ParseAmount) {
  struct Case {
    const char* typed;
    Cents cents;
  };
  // The text splits at the first point: the part before gives euros, the part after gives cents,
  // read up to a comma, and a one-character cents part counts as tens. So "1.234,56" is 100 + 234
  // = 334, "1.2.3" is 100 + 20 = 120, and "12.-5" is 1200 - 5 = 1195.
  const Case cases[] = {
      {"12", 1200},
      {"12,5", 1250},
      {"12.5", 1250},
      {"12,50", 1250},
      {"12.50 EUR", 1250},
      {"12.5 EUR", 1205},  // "5 EUR" is longer than one character: taken as cents
      {"0,05", 5},
      {"-0,50", -50},
      {"-,50", -50},
      {"-12,50", -1250},
      {"-12,5", -1250},
      {"1.234,56", 334},  // split at the point; the comma part is read up to its comma
      {"12,345", 1545},
      {",5", 50},
      {"12,", 1200},
      {"5 EUR", 500},
      {"", 0},
      {"EUR", 0},
      {"abc,de", 0},
      {"  7,25", 725},
      {"+3,10", 310},
      {"1.2.3", 120},  // the third part is ignored
      {"12.-5", 1195},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAmount(c.typed), c.cents) << c.typed;
}

TEST(Money, EveryEntryTextParsesBackToItsValue) {
  // The entry text keeps the 0 before the point for negatives, which the plain pattern drops, so
  // even -5 reads back.
  for (Cents c : {0, 1, 5, 9, 10, 99, 100, 1250, 123456789, -1, -5, -50, -99, -100, -150, -12345, kMax, kMin}) {
    EXPECT_EQ(ParseAmount(FormatAmountEntry(c, GetCurrency())), c) << c;
    EXPECT_EQ(ParseAmount(FormatAmountEntry(c)), c) << c;
  }
}

// Amounts beyond 32 bits are held at the limit, never wrapped into a different amount.
TEST(Money, ParseAmountSaturatesInsteadOfWrapping) {
  struct Case {
    std::string typed;
    Cents cents;
  };
  // 21474837 euros would be 2147483700 cents, past kMax, so the result holds at the limit.
  const Case cases[] = {
      {"21474836,47", kMax},
      {"21474836,48", kMax},
      {"-21474836,48", kMin},
      {"-21474836,49", kMin},
      {"21474837", kMax},  // 100 times the euros leaves 32 bits
      {"-21474837", kMin},
      {"99999999999999999999", kMax},
      {"-99999999999999999999,99", kMin},
      {"1,99999999999", kMax},
      {"0,99999999999", kMax},
      {"-0,99999999999", kMin + 1},  // 0 - INT32_MAX still fits
      {"5,-99999999999", 500 + kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAmount(c.typed), c.cents) << c.typed;
  // AddCentsSaturated clamps at both ends and otherwise adds normally, including a result that
  // turns negative.
  EXPECT_EQ(AddCentsSaturated(kMax, 200), kMax);
  EXPECT_EQ(AddCentsSaturated(kMin, -300), kMin);
  EXPECT_EQ(AddCentsSaturated(250, -300), -50);
}

TEST(Money, ParseAmountTakesHostileText) {
  const std::string nulInside("12\0,50", 6);
  // Unlike the entry file reader, ParseAmount does not stop at a NUL.
  EXPECT_EQ(ParseAmount(nulInside), 1250);  // a NUL is just another non-digit
  // A hundred thousand nines hold at kMax. Text made only of signs, commas or points gives 0, and
  // "3" followed by points is 300 because every later part is empty.
  EXPECT_EQ(ParseAmount(std::string(100000, '9')), kMax);
  EXPECT_EQ(ParseAmount(std::string(100000, '-')), 0);
  EXPECT_EQ(ParseAmount(std::string(100000, ',')), 0);
  EXPECT_EQ(ParseAmount(std::string(100000, '.')), 0);
  EXPECT_EQ(ParseAmount("3" + std::string(100000, '.')), 300);
  EXPECT_EQ(ParseAmount(std::string("\xFF\xFE\x80", 3)), 0);
  std::string junk;
  for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
  EXPECT_EQ(ParseAmount(junk), 0);
}

}  // namespace
