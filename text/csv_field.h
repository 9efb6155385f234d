#pragma once
// One text field of a CSV file for spreadsheet programs (";" separated, UTF-8): quoted where it
// holds the separator, a quote or a line break, and with an apostrophe before a text that a
// spreadsheet would run as a formula.

#include <string>
#include <string_view>

namespace text {

// `cp1252` is a text of the program; the field comes out in UTF-8.
std::string CsvTextField(std::string_view cp1252);

}  // namespace text
