/*
 * Checks bank data against fixed tables: an IBAN against a compiled-in registry of countries with
 * their lengths and account-part patterns, then its mod-97 check digits, and a BIC by its length,
 * its character kinds and its country code. CheckIban compacts the text, finds the country by
 * binary search, compares the length, matches the account part run by run and only then computes
 * the remainder, returning the first fault it meets. DescribeIbanFault and DescribeBicFault rerun
 * the checks and turn the fault into a German phrase, quoting lengths and patterns from the same
 * tables. A static_assert keeps the registry sorted and its lengths consistent while compiling.
 */
#include "form/bank_check.h"

#include <algorithm>
#include <array>
#include <string>

#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// ASCII only: bytes of code page 1252 above 127, such as umlauts, are neither letters nor digits
// here, so Compact flags them as bad characters.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One country of the IBAN registry. `bban` is the account part after country and check digits
// in the registry's notation without "!": runs of a count and a kind, n digits, a upper-case
// letters, c letters or digits ("8n10n": 8 digits of the bank code, 10 of the account).
struct IbanCountry {
  std::string_view code;
  int length;
  std::string_view bban;
};

// Sorted by code; every length is 4 plus the sum of its runs (checked below while compiling).
constexpr IbanCountry kIbanRegistry[] = {
    {"AD", 24, "4n4n12c"},     {"AE", 23, "3n16n"},     {"AL", 28, "8n16c"},         {"AT", 20, "5n11n"},
    {"AZ", 28, "4a20c"},       {"BA", 20, "3n3n8n2n"},  {"BE", 16, "3n7n2n"},        {"BG", 22, "4a4n2n8c"},
    {"BH", 22, "4a14c"},       {"BI", 27, "5n5n11n2n"}, {"BR", 29, "8n5n10n1a1c"},   {"BY", 28, "4c4n16c"},
    {"CH", 21, "5n12c"},       {"CR", 22, "4n14n"},     {"CY", 28, "3n5n16c"},       {"CZ", 24, "4n6n10n"},
    {"DE", 22, "8n10n"},       {"DJ", 27, "5n5n11n2n"}, {"DK", 18, "4n9n1n"},        {"DO", 28, "4c20n"},
    {"EE", 20, "2n2n11n1n"},   {"EG", 29, "4n4n17n"},   {"ES", 24, "4n4n1n1n10n"},   {"FI", 18, "3n11n"},
    {"FK", 18, "2a12n"},       {"FO", 18, "4n9n1n"},    {"FR", 27, "5n5n11c2n"},     {"GB", 22, "4a6n8n"},
    {"GE", 22, "2a16n"},       {"GI", 23, "4a15c"},     {"GL", 18, "4n9n1n"},        {"GR", 27, "3n4n16c"},
    {"GT", 28, "4c20c"},       {"HN", 28, "4a20n"},     {"HR", 21, "7n10n"},         {"HU", 28, "3n4n1n15n1n"},
    {"IE", 22, "4a6n8n"},      {"IL", 23, "3n3n13n"},   {"IQ", 23, "4a3n12n"},       {"IS", 26, "4n2n6n10n"},
    {"IT", 27, "1a5n5n12c"},   {"JO", 30, "4a4n18c"},   {"KW", 30, "4a22c"},         {"KZ", 20, "3n13c"},
    {"LB", 28, "4n20c"},       {"LC", 32, "4a24c"},     {"LI", 21, "5n12c"},         {"LT", 20, "5n11n"},
    {"LU", 20, "3n13c"},       {"LV", 21, "4a13c"},     {"LY", 25, "3n3n15n"},       {"MC", 27, "5n5n11c2n"},
    {"MD", 24, "2c18c"},       {"ME", 22, "3n13n2n"},   {"MK", 19, "3n10c2n"},       {"MN", 20, "4n12n"},
    {"MR", 27, "5n5n11n2n"},   {"MT", 31, "4a5n18c"},   {"MU", 30, "4a2n2n12n3n3a"}, {"NI", 28, "4a20n"},
    {"NL", 18, "4a10n"},       {"NO", 15, "4n6n1n"},    {"OM", 23, "3n16c"},         {"PK", 24, "4a16c"},
    {"PL", 28, "8n16n"},       {"PS", 29, "4a21c"},     {"PT", 25, "4n4n11n2n"},     {"QA", 29, "4a21c"},
    {"RO", 24, "4a16c"},       {"RS", 22, "3n13n2n"},   {"RU", 33, "9n5n15c"},       {"SA", 24, "2n18c"},
    {"SC", 31, "4a2n2n16n3a"}, {"SD", 18, "2n12n"},     {"SE", 24, "3n16n1n"},       {"SI", 19, "5n8n2n"},
    {"SK", 24, "4n6n10n"},     {"SM", 27, "1a5n5n12c"}, {"SO", 23, "4n3n12n"},       {"ST", 25, "4n4n11n2n"},
    {"SV", 28, "4a20n"},       {"TL", 23, "3n14n2n"},   {"TN", 24, "2n3n13n2n"},     {"TR", 26, "5n1n16c"},
    {"UA", 29, "6n19c"},       {"VA", 22, "3n15n"},     {"VG", 24, "4a16n"},         {"XK", 20, "4n10n2n"},
    {"YE", 30, "4a4n18c"},
};

// Sums the counts of a pattern's runs and ignores the kind letters: "8n10n" gives 8 + 10 = 18, and
// DE's length of 22 is 4 + 18. It is constexpr so that the static_assert below can run it.
constexpr int PatternLength(std::string_view pattern) {
  int sum = 0;
  int count = 0;
  for (const char c : pattern) {
    if (c >= '0' && c <= '9') {
      count = count * 10 + (c - '0');
    } else {
      sum += count;
      count = 0;
    }
  }
  return sum;
}

// FindIbanCountry's lower_bound needs strictly ascending order, and strict order also rules out a
// country listed twice.
constexpr bool RegistryIsConsistent() {
  for (size_t i = 0; i < std::size(kIbanRegistry); ++i) {
    if (kIbanRegistry[i].length != 4 + PatternLength(kIbanRegistry[i].bban)) return false;
    if (i > 0 && !(kIbanRegistry[i - 1].code < kIbanRegistry[i].code)) return false;
  }
  return true;
}
static_assert(RegistryIsConsistent(), "an IBAN length differs from its pattern, or the table is not sorted");

// ISO 3166-1 alpha-2, in alphabetical order, plus XK (Kosovo), which ISO leaves to users and
// banks use in BICs and IBANs.
constexpr std::string_view kCountryCodes =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ "
    "BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY BZ "
    "CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ "
    "DE DJ DK DM DO DZ "
    "EC EE EG EH ER ES ET "
    "FI FJ FK FM FO FR "
    "GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY "
    "HK HM HN HR HT HU "
    "ID IE IL IM IN IO IQ IR IS IT "
    "JE JM JO JP "
    "KE KG KH KI KM KN KP KR KW KY KZ "
    "LA LB LC LI LK LR LS LT LU LV LY "
    "MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ "
    "NA NC NE NF NG NI NL NO NP NR NU NZ "
    "OM "
    "PA PE PF PG PH PK PL PM PN PR PS PT PW PY "
    "QA "
    "RE RO RS RU RW "
    "SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ "
    "TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ "
    "UA UG UM US UY UZ "
    "VA VC VE VG VI VN VU "
    "WF WS "
    "XK "
    "YE YT "
    "ZA ZM ZW";

// Binary search on the sorted registry that needs an exact match of both letters, so a lower-case
// code finds nothing and yields null.
const IbanCountry* FindIbanCountry(std::string_view code) {
  const auto it = std::lower_bound(std::begin(kIbanRegistry), std::end(kIbanRegistry), code,
                                   [](const IbanCountry& c, std::string_view k) { return c.code < k; });
  return it != std::end(kIbanRegistry) && it->code == code ? it : nullptr;
}

// Only 'n' and 'a' are tested by name, and any other kind letter accepts upper-case letters and
// digits. Lower case never fits, because Compact has already upper-cased the text.
bool FitsKind(char c, char kind) {
  switch (kind) {
    case 'n':
      return IsDigit(c);
    case 'a':
      return IsUpper(c);
    default:  // 'c'
      return IsUpper(c) || IsDigit(c);
  }
}

// Calls `run(count, kind)` for each run of a pattern like "4a6n8n".
template <typename F>
void ForEachRun(std::string_view pattern, F run) {
  int count = 0;
  for (const char c : pattern) {
    if (IsDigit(c)) {
      count = count * 10 + (c - '0');
    } else {
      run(count, c);
      count = 0;
    }
  }
}

// Moves `at` forward one character for each counted place, even past the end. A text that is too
// short fails inside the loop, and one that is too long fails the final size test. For BH's
// "4a14c", the first four characters must be upper-case letters and the next fourteen letters or
// digits, eighteen in all.
bool MatchesPattern(std::string_view bban, std::string_view pattern) {
  size_t at = 0;
  bool ok = true;
  ForEachRun(pattern, [&](int count, char kind) {
    for (int i = 0; i < count; ++i, ++at) {
      if (at >= bban.size() || !FitsKind(bban[at], kind)) ok = false;
    }
  });
  return ok && at == bban.size();
}

// The pattern as a German reader says it, neighbouring runs of one kind joined: "18 Ziffern",
// "4 Buchstaben, 14 Ziffern".
std::string DescribePattern(std::string_view pattern) {
  std::string out;
  int count = 0;
  char kind = 0;
  auto flush = [&] {
    if (count == 0) return;
    if (!out.empty()) out += ", ";
    out += std::to_string(count);
    out += kind == 'n'   ? (count == 1 ? " Ziffer" : " Ziffern")
           : kind == 'a' ? (count == 1 ? " Buchstabe" : " Buchstaben")
                         : (count == 1 ? " Buchstabe oder Ziffer" : " Buchstaben oder Ziffern");
  };
  // A run of the same kind as the one before only adds to the count, while a new kind first
  // flushes the previous group. The first run meets kind 0 but flushes nothing, because count is
  // still 0. So "4a6n8n" becomes "4 Buchstaben, 14 Ziffern".
  ForEachRun(pattern, [&](int n, char k) {
    if (k != kind) {
      flush();
      kind = k;
      count = 0;
    }
    count += n;
  });
  flush();
  return out;
}

// Without blanks, upper-cased; `bad` is set when another character than a letter, a digit or a
// blank occurs.
std::string Compact(std::string_view text, bool& bad) {
  std::string s;
  bad = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if (!IsLetter(c) && !IsDigit(c)) bad = true;
    s += Upper(c);
  }
  return s;
}

// Folds the number in piece by piece so the remainder stays small. A digit shifts it by one
// decimal place, and a letter, worth 10..35 and so two digits, shifts it by two. The text needs at
// least four characters, which CheckIban's length check ensures.
bool Mod97IsOne(const std::string& s) {
  // The country and check digits move to the end; letters count as 10..35.
  const std::string rearranged = s.substr(4) + s.substr(0, 4);
  int remainder = 0;
  for (const char c : rearranged) {
    remainder = IsDigit(c) ? (remainder * 10 + (c - '0')) % 97 : (remainder * 100 + (c - 'A' + 10)) % 97;
  }
  return remainder == 1;
}

}  // namespace

// Returns 0 for any code missing from the registry, including lower-case codes and countries that
// have a country code but no IBAN.
int IbanLengthOf(std::string_view country) {
  const IbanCountry* c = FindIbanCountry(country);
  return c ? c->length : 0;
}

// The order of the tests decides which fault is reported when several apply: characters, then
// country, length, pattern and the check digits last. The mod-97 sum is therefore only computed
// for text that already has the country's shape.
IbanFault CheckIban(std::string_view iban) {
  bool bad = false;
  const std::string s = Compact(iban, bad);
  if (s.empty()) return IbanFault::kEmpty;
  if (bad) return IbanFault::kCharacters;
  // A single remaining character cannot hold a country code, so it counts as the country fault.
  const IbanCountry* country = s.size() >= 2 ? FindIbanCountry(s.substr(0, 2)) : nullptr;
  if (!country) return IbanFault::kCountry;
  if (static_cast<int>(s.size()) != country->length) return IbanFault::kLength;
  // Positions 2 and 3 exist here because every registry length is at least 15. Both must be
  // digits, and the rest is matched against the country's pattern.
  if (!IsDigit(s[2]) || !IsDigit(s[3]) || !MatchesPattern(std::string_view(s).substr(4), country->bban))
    return IbanFault::kAccount;
  return Mod97IsOne(s) ? IbanFault::kNone : IbanFault::kCheckDigits;
}

// Compacts the text again to get the numbers the messages quote, while the fault itself comes from
// CheckIban, so the two agree. A 21-character IBAN beginning with DE yields "hat 21 statt 22
// Zeichen, wie eine IBAN aus DE sie hat".
std::string DescribeIbanFault(std::string_view iban) {
  bool bad = false;
  const std::string s = Compact(iban, bad);
  switch (CheckIban(iban)) {
    case IbanFault::kNone:
      return {};
    case IbanFault::kEmpty:
      return std::string("ist leer"_cp);
    case IbanFault::kCharacters:
      return std::string("enthält andere Zeichen als Buchstaben, Ziffern und Leerzeichen"_cp);
    case IbanFault::kCountry:
      return std::string("beginnt nicht mit der Länderkennung eines Landes, das IBANs vergibt"_cp);
    case IbanFault::kLength: {
      const std::string code = s.substr(0, 2);
      return "hat " + std::to_string(s.size()) + " statt " + std::to_string(IbanLengthOf(code)) +
             " Zeichen, wie eine IBAN aus " + code + " sie hat";
    }
    case IbanFault::kAccount: {
      // CheckIban reports kAccount only after it has found the country, so this lookup does not
      // yield null.
      const IbanCountry* country = FindIbanCountry(s.substr(0, 2));
      return std::string("passt nicht zum Aufbau einer IBAN aus "_cp) + std::string(country->code) +
             std::string(": nach der Länderkennung 2 Ziffern (Prüfziffern), dann "_cp) + DescribePattern(country->bban);
    }
    case IbanFault::kCheckDigits:
      return std::string(
          "hat falsche Prüfziffern: eine Ziffer oder ein Buchstabe ist vertippt, vertauscht, "
          "fehlt oder ist doppelt"_cp);
  }
  return {};
}

// The codes sit three characters apart (two letters and a blank), so stepping by 3 reaches each
// one. The condition still reads the final code, which has no trailing blank.
bool IsCountryCode(std::string_view code) {
  if (code.size() != 2 || !IsUpper(code[0]) || !IsUpper(code[1])) return false;
  for (size_t i = 0; i + 1 < kCountryCodes.size(); i += 3) {
    if (kCountryCodes.substr(i, 2) == code) return true;
  }
  return false;
}

// The shape is checked first: 8 or 11 characters, six letters in either case, then letters or
// digits, with a blank counting as a form fault. Only then are the fifth and sixth characters,
// upper-cased, looked up, so "COBADEFFXXX" gives DE.
BicFault CheckBic(std::string_view bic) {
  if (bic.empty()) return BicFault::kEmpty;
  if (bic.size() != 8 && bic.size() != 11) return BicFault::kForm;
  for (size_t i = 0; i < bic.size(); ++i) {
    const char c = bic[i];
    if (i < 6 ? !IsLetter(c) : !(IsLetter(c) || IsDigit(c))) return BicFault::kForm;
  }
  const std::string country{Upper(bic[4]), Upper(bic[5])};
  return IsCountryCode(country) ? BicFault::kNone : BicFault::kCountry;
}

std::string DescribeBicFault(std::string_view bic) {
  switch (CheckBic(bic)) {
    case BicFault::kNone:
      return {};
    case BicFault::kEmpty:
      return std::string("ist leer"_cp);
    case BicFault::kForm:
      return std::string(
          "hat nicht die Form einer BIC: 8 oder 11 Zeichen ohne Leerzeichen, zuerst 6 Buchstaben "
          "für Bank und Land, dann Buchstaben oder Ziffern, zum Beispiel COBADEFFXXX"_cp);
    case BicFault::kCountry:
      return std::string("nennt an fünfter und sechster Stelle („"_cp) + Upper(bic[4]) + Upper(bic[5]) +
             std::string("“) kein Land nach ISO 3166"_cp);
  }
  return {};
}
