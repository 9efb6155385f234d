/*
 * Checks IsValidIban and IsValidBic against known good and broken codes.
 */
#include "form/bank_check.h"

#include <gtest/gtest.h>

namespace {

// Blanks between groups and lower case pass, but hyphens do not; one changed digit or changed
// check digits must fail.
TEST(BankCheck, Iban) {
  const struct {
    const char* iban;
    bool valid;
  } cases[] = {
      {"DE89370400440532013000", true},
      {"DE89 3704 0044 0532 0130 00", true},  // written in groups
      {"de89370400440532013000", true},
      {"GB82WEST12345698765432", true},
      {"AT611904300234573201", true},
      {"DE88370400440532013000", false},  // wrong check digits
      {"DE89370400440532013001", false},  // a mistyped digit
      {"DE89370400440532O13000", false},  // a letter O for a zero
      {"DE8937040044", false},            // too short
      {"89DE370400440532013000", false},
      {"DE89-3704-0044-0532-0130-00", false},
      {"", false},
      {"    ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, IsValidIban(c.iban)) << c.iban;
}

// A BIC has 8 or 11 characters with letters in its first six places; lower case passes, while
// blanks or digits there fail.
TEST(BankCheck, Bic) {
  const struct {
    const char* bic;
    bool valid;
  } cases[] = {
      {"COBADEFF", true},     {"COBADEFFXXX", true}, {"OSDDDE81XXX", true}, {"cobadeff", true},
      {"COBADEF", false},     {"COBADEFFXX", false}, {"COB4DEFF", false},   {"COBAD3FF", false},
      {"COBA DEFF", false},   {"", false},           {"COBADEFF1234", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.valid, IsValidBic(c.bic)) << c.bic;
}

}  // namespace
