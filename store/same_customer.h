#pragma once
// When two stored addresses are the same customer: their texts are equal once letter case, blanks,
// ß/ss, the umlauts and their spellings ae, oe, ue and the abbreviation "Str." for "Straße" are
// evened out. The address book's search for doubles groups by this form.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// One text evened out (code page 1252 in, plain lower-case letters out).
std::string SameCustomerForm(std::string_view text);

// The texts that name a customer: Name, Name2, Strasse, Stadt, Land.
struct CustomerTexts {
  std::string_view name, name2, strasse, stadt, land;
};
// All five evened out, one after the other; equal for the same customer.
std::string SameCustomerKey(const CustomerTexts& texts);

// One address looked at for doubles: its Nummer and the date it was last printed (CDate::Pack, 0
// for none).
struct DoubleCandidate {
  int32_t nummer = 0;
  uint32_t printed = 0;
};
// The groups of two or more candidates that are the same customer, as indexes into `candidates`;
// `texts` gives a candidate's texts by index. In each group the one to keep comes first: the one
// printed last (of equal dates the higher Nummer, the later entry), the others by Nummer. The
// groups are ordered by the Nummer of the one to keep.
std::vector<std::vector<size_t>> DoubleGroups(const std::vector<DoubleCandidate>& candidates,
                                              const std::function<CustomerTexts(size_t)>& texts);

}  // namespace store
