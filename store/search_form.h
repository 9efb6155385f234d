#pragma once
// The form in which the address search compares texts: lower-cased in code page 1252 (umlauts
// included) and ß written as ss, so that "strasse" finds "Straße" and "schloß" finds "Schloss".

#include <string>
#include <string_view>

#include "store/address.h"

namespace store {

std::string SearchForm(std::string_view cp1252);

// Whether one of the address's eight texts holds the term (given in search form).
bool AddressHoldsTerm(const Address& address, std::string_view searchTerm);
// The same for a term as typed.
bool AddressMatches(const Address& address, std::string_view term);

}  // namespace store
