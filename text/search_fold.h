#pragma once
// The form in which an address search compares code page 1252 texts: lower-cased in the code
// page (umlauts included), and ß written as ss, so that "schloss" finds "Schloß" and "straße"
// finds "STRASSE". Umlauts stay as they are: "muller" does not find "Müller". A store on a server
// compares the same way (lower-case, then ß replaced by ss).

#include <string>
#include <string_view>

namespace text {

inline constexpr char kSharpS = '\xDF';

std::string SearchFold(std::string_view cp1252);
// Whether the term, already folded (SearchFold), occurs in the folded text.
bool SearchContains(std::string_view text, std::string_view foldedTerm);

}  // namespace text
