#pragma once
// Checks of the sender's bank data before it goes onto every form: an IBAN against the IBAN
// registry of ISO 13616 (country, its length, the pattern of the account part, the check digits
// mod 97) and a BIC by its form (ISO 9362) with an ISO 3166 country code. Code page 1252 texts.

#include <string>
#include <string_view>

enum class IbanFault {
  kNone,
  kEmpty,
  kCharacters,   // something other than letters, digits and blanks
  kCountry,      // not two letters of a country that has IBANs
  kLength,       // not the length of the country's IBAN
  kAccount,      // the account part breaks the country's pattern (a letter where digits belong)
  kCheckDigits,  // mod 97 is not 1
};

// Blanks anywhere are allowed (IBANs are written in groups of four); letters in either case.
IbanFault CheckIban(std::string_view iban);
inline bool IsValidIban(std::string_view iban) { return CheckIban(iban) == IbanFault::kNone; }
// What is wrong, as a German sentence part (code page 1252) that follows "Die IBAN „…“ ": for
// example "hat 21 statt 22 Zeichen, wie eine IBAN aus DE sie hat". Empty for a valid IBAN.
std::string DescribeIbanFault(std::string_view iban);

// The registry's entry of a country (two upper-case letters): the IBAN's length, 0 when the
// country has no IBAN.
int IbanLengthOf(std::string_view country);

enum class BicFault {
  kNone,
  kEmpty,
  kForm,     // not 8 or 11 characters of the right kinds
  kCountry,  // the fifth and sixth letters name no country
};

// Four letters of the bank, two of the country, two letters or digits of the place, optionally
// three letters or digits of the branch: 8 or 11 characters, no blanks, letters in either case.
BicFault CheckBic(std::string_view bic);
inline bool IsValidBic(std::string_view bic) { return CheckBic(bic) == BicFault::kNone; }
// As DescribeIbanFault, following "Die BIC „…“ ".
std::string DescribeBicFault(std::string_view bic);

// Whether two upper-case letters are a country code of ISO 3166-1 (with XK, which banks use for
// Kosovo).
bool IsCountryCode(std::string_view code);
