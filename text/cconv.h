#pragma once
// The C run-time number conversions as the program has always used them: C locale rules,
// never the machine's, and 32-bit results (long is 32 bits where the data files come from).

#include <cstdint>
#include <string_view>

namespace text {

// Leading white space, an optional sign, then decimal digits up to the first other character;
// no digit gives 0. A value beyond the 32-bit range saturates at INT32_MIN / INT32_MAX.
int32_t Atoi(std::string_view s);
int32_t Atol(std::string_view s);

// Leading white space, then the longest prefix that reads as a decimal floating-point number
// (sign, digits, "." as the only decimal point, exponent), or "inf"/"nan"; nothing readable gives 0.
double Atof(std::string_view s);

// Number in front of a unit, as an edit with a unit shows it ("5 mm", "-3 mm"):
// at most the first 98 characters count, read with Atoi.
int32_t ReadIntWithUnit(std::string_view s);

}  // namespace text
