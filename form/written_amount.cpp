#include "form/written_amount.h"

#include <cstdint>
#include <limits>

#include "text/char_class.h"
#include "text/cp1252.h"

namespace {

using text::IsDigit;
using text::TrimBlanks;

constexpr int64_t kLimit = std::numeric_limits<Cents>::max();

// Whole euros: plain digits, or groups of three after a first group of one to three digits,
// separated by `group` only. False when malformed; `tooLarge` when it does not fit.
bool ParseEuros(std::string_view s, char group, int64_t& euros, bool& tooLarge) {
  if (s.empty() || !IsDigit(s.front())) return false;
  euros = 0;
  size_t runLength = 0;  // digits since the last group separator
  bool grouped = false;
  for (char c : s) {
    if (IsDigit(c)) {
      ++runLength;
      if (euros <= kLimit) euros = euros * 10 + (c - '0');
    } else if (c == group) {
      // The group before the separator: 1..3 digits first, exactly 3 afterwards.
      if (runLength == 0 || runLength > 3 || (grouped && runLength != 3)) return false;
      grouped = true;
      runLength = 0;
    } else {
      return false;
    }
  }
  if (grouped && runLength != 3) return false;
  tooLarge = euros > kLimit / 100;
  return true;
}

}  // namespace

WrittenAmount ParseWrittenAmount(std::string_view text, Cents& cents) {
  const std::string_view s = TrimBlanks(text);
  if (s.empty()) return WrittenAmount::kInvalid;
  for (char c : s)
    if (!IsDigit(c) && c != '.' && c != ',') return WrittenAmount::kInvalid;

  const size_t last = s.find_last_of(".,");
  int64_t euros = 0;
  int64_t fraction = 0;
  bool tooLarge = false;
  if (last == std::string_view::npos) {
    if (!ParseEuros(s, '\0', euros, tooLarge)) return WrittenAmount::kInvalid;
  } else {
    const size_t decimals = s.size() - last - 1;
    const char separator = s[last];
    const char other = separator == '.' ? ',' : '.';
    if (decimals == 1 || decimals == 2) {
      if (!ParseEuros(s.substr(0, last), other, euros, tooLarge)) return WrittenAmount::kInvalid;
      fraction = (s[last + 1] - '0') * 10 + (decimals == 2 ? s[last + 2] - '0' : 0);
    } else if (decimals == 3) {
      // Only grouping can end in three digits; with a single separator it could as well be a
      // decimal point someone misplaced.
      if (s.find_first_of(".,") == last) return WrittenAmount::kAmbiguous;
      if (s.find(other) != std::string_view::npos) return WrittenAmount::kInvalid;
      if (!ParseEuros(s, separator, euros, tooLarge)) return WrittenAmount::kInvalid;
    } else {
      return WrittenAmount::kInvalid;
    }
  }
  const int64_t total = euros * 100 + fraction;
  if (tooLarge || total > kLimit) return WrittenAmount::kTooLarge;
  cents = static_cast<Cents>(total);
  return WrittenAmount::kOk;
}

WrittenAmount ParseTypedAmount(std::string_view text, Cents& cents) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) {
    cents = 0;
    return WrittenAmount::kOk;
  }
  if (s.back() == '\x80') {
    s.remove_suffix(1);
  } else if (s.size() >= 3 && text::EqualsNoCase(s.substr(s.size() - 3), "EUR")) {
    s.remove_suffix(3);
  }
  // A currency alone is no amount.
  if (TrimBlanks(s).empty()) return WrittenAmount::kInvalid;
  return ParseWrittenAmount(s, cents);
}
