#pragma once
// Addresses as CSV for the address tool: UTF-8, ";" between fields, one header line, fields
// quoted with '"' when they hold ";", '"' or a line break, dates as dd.mm.yyyy or empty.
// A text that a spreadsheet would take for a formula (it begins with "=", "+", "-", "@", a tab
// or a carriage return, after any apostrophes) is written with one apostrophe in front, which
// the import removes again, so a round trip gives back every text exactly.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/address.h"
#include "text/nearest_letter.h"

namespace store {

extern const char* const kCsvHeader;  // without line end
inline constexpr size_t kCsvFieldCount = 11;

// One line with its line end, UTF-8. With replaceControls every control character of a text
// becomes "?" (for a terminal, where it could move the cursor or change colours).
std::string AddressCsvRow(const CAddressRecord& record, bool replaceControls = false);

// Checks the header and every row and builds one new address per row (Nummer, which must be a
// number or empty, ignored; empty "Angelegt" meaning today). Returns false with a German message
// naming the line and the field for the first fault found; nothing is built then. A letter that
// code page 1252 lacks becomes its nearest letter (text/nearest_letter), added to `replaced`; any
// other such character is a fault.
bool AddressesFromCsv(std::string_view content, std::vector<CAddressRecord>& records, std::string& error,
                      text::LetterReplacements* replaced = nullptr);

}  // namespace store
