/*
 * Turns texts into search form one byte at a time, lowering each and replacing ß and the three
 * umlauts by two letters. It then looks for a term in each of an address's texts.
 */
#include "store/search_form.h"

#include "text/cp1252.h"

namespace store {

std::string SearchForm(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + 4);
  for (const char c : cp1252) {
    const char lowered = text::ToLower(c);
    const std::string_view spelled = SpelledOut(static_cast<unsigned char>(lowered));
    if (spelled.empty()) {
      out += lowered;
    } else {
      out += spelled;
    }
  }
  return out;
}

bool AddressHoldsTerm(const Address& address, std::string_view searchTerm) {
  // An empty term is found in every address.
  if (searchTerm.empty()) return true;
  for (const AddressText& t : kAddressTexts) {
    if (SearchForm(address.*t.member).find(searchTerm) != std::string::npos) return true;
  }
  return false;
}

bool AddressMatches(const Address& address, std::string_view term) {
  return AddressHoldsTerm(address, SearchForm(term));
}

}  // namespace store
