#pragma once
// One text field of a CSV file for spreadsheet programs (";" separated, UTF-8): quoted where it
// holds the separator, a quote or a line break, and with an apostrophe before a text that a
// spreadsheet would run as a formula.

#include <string>
#include <string_view>

namespace text {

// Whether a spreadsheet could run the text as a formula once one apostrophe is taken off: it
// begins, after any apostrophes, with "=", "+", "-", "@", a tab or a carriage return.
bool LooksLikeFormula(std::string_view text);

struct CsvFieldForm {
  bool utf8 = true;              // else the field stays in code page 1252
  bool replaceControls = false;  // every control character becomes "?" (for a terminal)
};

// `cp1252` is a text of the program; the field comes out in UTF-8.
std::string CsvTextField(std::string_view cp1252);
// The field appended to `out`, in the form asked for: for writers of many rows, without a
// string of its own per field.
void AppendCsvTextField(std::string& out, std::string_view cp1252, CsvFieldForm form = {});

}  // namespace text
