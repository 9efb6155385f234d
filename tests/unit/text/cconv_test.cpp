/*
 * Checks the text number readers: Atoi reads like the C runtime but clamps to the int32 range,
 * Atof reads only a decimal point whatever the locale, and ReadIntWithUnit reads a leading
 * integer, ignores the rest and looks at no more than 98 characters. Each case table pairs an
 * input with the expected value.
 */
#include "text/cconv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// A sign must touch the digits ("- 5" gives 0), hex is not read, reading stops at an embedded NUL
// ("4\0" "2" gives 4), and values beyond the int32 range clamp to its ends.
TEST(Atoi, ReadsLikeTheCRuntime) {
  const struct {
    std::string in;
    int32_t out;
  } cases[] = {{"", 0},
               {"abc", 0},
               {"150 Cent", 150},
               {"  -5", -5},
               {"\t+7x", 7},
               {"- 5", 0},
               {"--5", 0},
               {"12,50", 12},
               {"0x10", 0},
               {"2147483647", 2147483647},
               {"2147483648", 2147483647},
               {"-2147483648", -2147483647 - 1},
               {"-99999999999999999999", -2147483647 - 1},
               {std::string(100000, '9'), 2147483647},
               {std::string("4\0"
                            "2",
                            3),
                4}};
  for (const auto& c : cases) EXPECT_EQ(text::Atoi(c.in), c.out) << c.in.substr(0, 20);
}

TEST(Atof, ReadsDecimalPointOnlyWhateverTheLocale) {
  // A German locale would read "12,5" as 12.5; the program always stops at the comma.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const struct {
    const char* in;
    double out;
  } cases[] = {{"12,50", 12.0}, {"12.5", 12.5}, {"  -3.25e1x", -32.5}, {"", 0.0},  {"abc", 0.0}, {".5", 0.5},
               {"+2", 2.0},     {"-", 0.0},     {"+-1", 0.0},          {"1e", 1.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(text::Atof(c.in), c.out) << c.in;
  // An exponent too large gives infinity, one too small gives 0.
  EXPECT_TRUE(std::isinf(text::Atof("1e999")));
  EXPECT_EQ(text::Atof("1e-999"), 0.0);
  std::setlocale(LC_ALL, "C");
}

TEST(ReadIntWithUnit, IgnoresTheUnitAndReadsAtMost98Characters) {
  EXPECT_EQ(text::ReadIntWithUnit("5 mm"), 5);
  EXPECT_EQ(text::ReadIntWithUnit("-3 mm"), -3);
  EXPECT_EQ(text::ReadIntWithUnit(""), 0);
  // 97 spaces plus "7" is 98 characters, so the digit is read; one more space pushes it past the
  // limit and the result is 0.
  EXPECT_EQ(text::ReadIntWithUnit(std::string(97, ' ') + "7"), 7);
  EXPECT_EQ(text::ReadIntWithUnit(std::string(98, ' ') + "7"), 0);
}

}  // namespace
