// A text field of a CSV file: quoting, the apostrophe before a formula, and the two forms an
// export asks for.
#include "text/csv_field.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvField, QuotesFormulasEncodingsAndControlsTable) {
  const struct {
    std::string text;
    text::CsvFieldForm form;
    std::string field;
  } cases[] = {
      {"Anna", {}, "Anna"},
      {"", {}, ""},
      {"a;b", {}, "\"a;b\""},
      {"sagt \"ja\"", {}, "\"sagt \"\"ja\"\"\""},
      {"zwei\nZeilen", {}, "\"zwei\nZeilen\""},
      {"=SUMME(A1)", {}, "'=SUMME(A1)"},
      {"'=schon", {}, "''=schon"},
      {"'", {}, "'"},
      {"-Land;x", {}, "\"'-Land;x\""},
      {"K\xFChne", {}, "K\xC3\xBChne"},
      {"K\xFChne", {false, false}, "K\xFChne"},
      {"\x81", {}, "\xC2\x81"},
      // For a terminal: controls shown as "?", decided before the apostrophe and the quotes.
      {"\tTab", {true, true}, "'?Tab"},
      {"zwei\r\nZeilen", {true, true}, "zwei??Zeilen"},
      {"x\x1B[2Jy\x7F\x9D;", {true, true}, "\"x?[2Jy??;\""},
  };
  for (const auto& c : cases) {
    std::string out = "vorher;";
    text::AppendCsvTextField(out, c.text, c.form);
    EXPECT_EQ(out, "vorher;" + c.field) << c.text;
    if (c.form.utf8 && !c.form.replaceControls) {
      EXPECT_EQ(text::CsvTextField(c.text), c.field) << c.text;
    }
  }
}

}  // namespace
