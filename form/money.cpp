/*
 * Turns whole cents into the program's texts and back. Three printf-based formats give the dot,
 * form-box and entry-field layouts, and FormatMoney gives a grouped text with the euro sign.
 * ParseAmount reads typed amounts, and NumberWords and AmountInWords build the German amount in
 * words. Sums and parse results pass through Saturate, which clamps a 64-bit intermediate to the
 * 32-bit Cents range. The form checks compare against kMaxFormAmount.
 */
#include "form/money.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "text/cconv.h"
#include "text/cp1252_literal.h"
#include "text/split_text.h"

namespace {

using namespace text::literals;

// Code page 1252 words.
constexpr std::string_view kUnitWords[21] = {
    "",         "eins",        "zwei",     "drei",     "vier",     "fünf"_cp,  "sechs",
    "sieben",   "acht",        "neun",     "zehn",     "elf",      "zwölf"_cp, "dreizehn",
    "vierzehn", "fünfzehn"_cp, "sechzehn", "siebzehn", "achtzehn", "neunzehn", "zwanzig",
};
// "dreissig" with a double s, as printed on the forms.
constexpr std::string_view kTensWords[10] = {
    "", "zehn", "zwanzig", "dreissig", "vierzig", "fünfzig"_cp, "sechzig", "siebzig", "achtzig", "neunzig",
};
// Before "und" and "hundert": "ein", not "eins".
constexpr std::string_view kPrefixWords[10] = {
    "", "ein", "zwei", "drei", "vier", "fünf"_cp, "sechs", "sieben", "acht", "neun",
};

// Clamps a 64-bit intermediate into Cents: 3000000000 becomes 2147483647, and anything below
// INT32_MIN becomes INT32_MIN.
Cents Saturate(int64_t value) {
  if (value > std::numeric_limits<Cents>::max()) return std::numeric_limits<Cents>::max();
  if (value < std::numeric_limits<Cents>::min()) return std::numeric_limits<Cents>::min();
  return static_cast<Cents>(value);
}

// printf of one int, then "." before the last three characters (two cent digits and the blank).
std::string FormatWithPoint(const char* format, Cents c) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, format, static_cast<int>(c));
  // A failed or empty snprintf leaves an empty text, which is too short for the point to be
  // inserted.
  std::string s(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  if (s.size() >= 3) s.insert(s.size() - 3, ".");
  return s;
}

}  // namespace

const std::string& GetCurrency() {
  static const std::string currency = "EUR";
  return currency;
}

std::string FormatAmount(Cents c) { return FormatWithPoint("%03d ", c) + GetCurrency(); }

std::string FormatFormAmount(Cents c) {
  std::string s = FormatAmount(c);
  // Four bytes go because the currency text has three letters: "123.45 EUR" becomes "123.45", then
  // "123,45" below.
  s.resize(s.size() - 4);  // the blank and the currency
  for (char& ch : s) {
    if (ch == '.') ch = ',';
  }
  return s;
}

std::string FormatAmountEntry(Cents c, std::string_view suffix) {
  // Negative values get four digit places so the sign does not take a cent place: -5 prints "-005
  // " and becomes "-0.05 ".
  std::string s = FormatWithPoint(c < 0 ? "%04d " : "%03d ", c);
  s += suffix;
  return s;
}

std::string FormatMoney(Cents c) {
  // 64-bit, so that the most negative amount has a magnitude.
  const int64_t value = c;
  const int64_t magnitude = value < 0 ? -value : value;
  std::string euros = std::to_string(magnitude / 100);
  // Groups from the right: 1234567 euros first gives "1234.567", then "1.234.567".
  for (size_t i = euros.size(); i > 3; i -= 3) euros.insert(i - 3, ".");
  const int64_t cents = magnitude % 100;
  std::string s = value < 0 ? "-" : "";
  s += euros;
  s += ',';
  s += static_cast<char>('0' + cents / 10);
  s += static_cast<char>('0' + cents % 10);
  s += " €"_cp;
  return s;
}

Cents ParseAmount(std::string_view t) {
  // A dot anywhere makes the dot the separator, and only the first two parts are read.
  const char separator = t.find('.') != std::string_view::npos ? '.' : ',';
  const CSplitText parts(t, separator);
  if (parts.GetCount() == 1) return Saturate(int64_t{text::Atol(t)} * 100);

  const std::string euroPart = parts.GetPart(0);
  const std::string centPart = parts.GetPart(1);
  const int64_t euros = text::Atol(euroPart);
  // For "-0,50" the euro part reads as 0 and loses its sign, so the sign is looked up in the text;
  // this gives -50 rather than 50.
  const bool negativeZero = euros == 0 && euroPart.find('-') != std::string::npos;
  const int64_t f = text::Atol(centPart);
  // One typed digit means tenths; anything longer is taken as cents as it stands.
  const int64_t cents = centPart.size() < 2 ? f * 10 : f;
  // 64-bit so that large euro counts saturate instead of wrapping.
  if (euros < 0 || negativeZero) return Saturate(euros * 100 - cents);
  return Saturate(euros * 100 + cents);
}

std::string NumberWords(int32_t n) {
  if (n < 0 || n > 999) return {};
  const int32_t h = n / 100;
  const int32_t r = n % 100;
  std::string tail;
  // Above twenty, the unit comes first and is joined by "und": 21 gives "einundzwanzig" and 30
  // gives "dreissig". Values 0..20 are looked up whole.
  if (r > 20) {
    const int32_t u = r % 10;
    if (u > 0) {
      tail = kPrefixWords[u];
      tail += "und";
    }
    tail += kTensWords[r / 10];
  } else {
    tail = kUnitWords[r];
  }
  // 101 gives "ein" + "hundert" + "eins".
  if (n >= 100) return std::string(kPrefixWords[h]) + "hundert" + tail;
  return tail;
}

std::string AmountInWords(Cents c) {
  // Integer division drops the cents, so anything under one euro, and every negative amount, gives
  // "/".
  const int32_t e = c / 100;
  if (e <= 0) return "/";
  if (e <= 999) return NumberWords(e);
  // 2500 euros gives m = 0, k = 2 and rest = 500, so "zweitausendfünfhundert". A rest of 0 adds
  // nothing, since NumberWords(0) is empty.
  const int32_t m = (e / 1000 / 1000) % 1000;
  const int32_t k = (e / 1000) % 1000;
  const int32_t rest = e % 1000;
  std::string words;
  // A count of one takes its own word, because NumberWords(1) would give "eins".
  if (m == 1) {
    words += "einemillion";
  } else if (m != 0) {
    words += NumberWords(m) + "millionen";
  }
  if (k == 1) {
    words += "eintausend";
  } else if (k != 0) {
    words += NumberWords(k) + "tausend";
  }
  words += NumberWords(rest);
  return words;
}

Cents AddCentsSaturated(Cents a, Cents b) { return Saturate(int64_t{a} + int64_t{b}); }

Cents MaxFormAmount() { return kMaxFormAmount; }

bool IsValidFee(Cents fee) { return fee >= 0 && fee <= kMaxFormAmount; }

bool FitsFormAmount(Cents amount, Cents fee) {
  return amount >= 0 && IsValidFee(fee) && int64_t{amount} + int64_t{fee} <= kMaxFormAmount;
}
