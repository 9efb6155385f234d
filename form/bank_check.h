#pragma once
// Checks of the sender's bank data before it goes onto every form: the IBAN's check digits
// (ISO 13616, mod 97) and the form of a BIC (ISO 9362). Code page 1252 texts.

#include <string_view>

// Blanks anywhere are allowed (IBANs are written in groups of four); letters in either case.
// An empty text is not an IBAN.
bool IsValidIban(std::string_view iban);
// Four letters of the bank, two of the country, two letters or digits of the place, optionally
// three letters or digits of the branch: 8 or 11 characters, no blanks.
bool IsValidBic(std::string_view bic);
