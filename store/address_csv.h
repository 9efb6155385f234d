#pragma once
// Addresses as CSV for the address tool: UTF-8, ";" between fields, one header line, fields
// quoted with '"' when they hold ";", '"' or a line break, dates as dd.mm.yyyy or empty.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/address.h"

namespace store {

extern const char* const kCsvHeader;  // without line end

// One line with its line end, UTF-8.
std::string AddressCsvRow(const CAddressRecord& record);

struct CsvRow {
  size_t line = 0;  // line of the file where the row starts, from 1
  std::vector<std::string> fields;
};

// Splits CSV text (UTF-8 byte-order mark allowed) into rows; blank lines are skipped.
// On malformed quoting returns false with a German message (code page 1252) in `error`.
bool ParseCsv(std::string_view content, std::vector<CsvRow>& rows, std::string& error);

// Checks the header and every row and builds one new address per row (Nummer ignored, empty
// "Angelegt" meaning today). Returns false with a German message naming the line and the field
// for the first fault found; nothing is built then.
bool AddressesFromCsv(std::string_view content, std::vector<CAddressRecord>& records, std::string& error);

}  // namespace store
