#pragma once
// The form in which the address search compares texts: lower-cased in code page 1252 (umlauts
// included), ß written as ss and ä, ö, ü as ae, oe, ue, so that "strasse" finds "Straße",
// "schloß" finds "Schloss", "kuehne" finds "Kühne" and "Müller" finds "Mueller".

#include <string>
#include <string_view>

#include "store/address.h"

namespace store {

std::string SearchForm(std::string_view cp1252);

// The two letters a lower-cased character is written as in search form (ß, ä, ö, ü), or empty.
inline std::string_view SpelledOut(unsigned char lowered) {
  switch (lowered) {
    case 0xDF:
      return "ss";
    case 0xE4:
      return "ae";
    case 0xF6:
      return "oe";
    case 0xFC:
      return "ue";
    default:
      return {};
  }
}

// Whether one of the address's eight texts holds the term (given in search form).
bool AddressHoldsTerm(const Address& address, std::string_view searchTerm);
// The same for a term as typed.
bool AddressMatches(const Address& address, std::string_view term);

}  // namespace store
