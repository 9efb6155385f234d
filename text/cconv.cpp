/*
 * Reads numbers from text by hand, with fixed white-space and digit classes, so no locale affects
 * them. Atoi saturates at the 32-bit limits; Atof strips one sign itself, hands the rest to
 * std::from_chars and turns range errors into infinity or zero. Atol and ReadIntWithUnit only
 * forward to Atoi.
 */
#include "text/cconv.h"

#include <charconv>
#include <limits>
#include <string>

#include "text/char_class.h"

namespace text {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int32_t Atoi(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // Accumulate as a negative number so that INT32_MIN is reachable without overflow.
  int64_t value = 0;
  // One past INT32_MAX: once value reaches it, further digits are read but not added, so the int64
  // cannot overflow and the clamps below still see an out-of-range value; "2147483648" negated
  // gives exactly INT32_MIN, while "99999999999" clamps to 2147483647.
  constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    if (value < kLimit) value = value * 10 + (s[i] - '0');
  }
  if (negative) {
    value = -value;
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
  }
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

int32_t Atol(std::string_view s) { return Atoi(s); }

double Atof(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // from_chars takes no sign and no hex here; it reads digits, ".", exponent, inf and nan.
  const std::string_view rest = s.substr(i);
  // from_chars would accept a leading '-', so "--5" would read as 5; this makes a doubled sign
  // give 0.
  if (rest.empty() || rest[0] == '-' || rest[0] == '+') return 0.0;
  double value = 0.0;
  // General format takes fixed and scientific forms and stops at the first unusable character, so
  // "1.5 mm" gives 1.5.
  const auto res = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small gives 0, as strtod does.
    size_t k = 0;
    while (k < rest.size() && (IsDigit(rest[k]) || rest[k] == '.')) ++k;
    // Skips the mantissa to find the exponent: "1e-999" is tiny and gives 0, "1e999" gives
    // infinity.
    const bool tiny =
        k < rest.size() && (rest[k] == 'e' || rest[k] == 'E') && k + 1 < rest.size() && rest[k + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (res.ec != std::errc()) {
    // Any other error, such as "abc" or a lone ".", has no number in front and gives 0.
    return 0.0;
  }
  return negative ? -value : value;
}

int32_t ReadIntWithUnit(std::string_view s) { return Atoi(s.substr(0, 98)); }

}  // namespace text
