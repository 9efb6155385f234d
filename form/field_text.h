#pragma once
// The values of a form's fields are a small markup: "<br>" breaks a line of an address block.
// Texts that the user typed or that come from files go in escaped, so that a "<br>" or "<b>" in
// a name is printed as typed and never breaks the address out of its box.

#include <string>
#include <string_view>

// "<" becomes "<lt>"; nothing else changes.
std::string EscapeFieldText(std::string_view text);
// What a field value prints: "<br>" becomes a line feed and "<lt>" a "<".
std::string FieldTextLines(std::string_view value);
