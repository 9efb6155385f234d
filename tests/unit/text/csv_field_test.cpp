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

// Texts are looked at several bytes at a time: a byte that asks for something must be seen at
// every place of a text, on every length up to the widest field.
TEST(CsvField, EveryPlaceOfEveryLengthIsSeen) {
  const struct {
    char byte;
    text::CsvFieldForm form;
    std::string (*field)(const std::string& before, const std::string& after);
  } cases[] = {
      {';', {}, [](const std::string& b, const std::string& a) { return "\"" + b + ";" + a + "\""; }},
      {'"', {}, [](const std::string& b, const std::string& a) { return "\"" + b + "\"\"" + a + "\""; }},
      {'\n', {}, [](const std::string& b, const std::string& a) { return "\"" + b + "\n" + a + "\""; }},
      {'\xFC', {}, [](const std::string& b, const std::string& a) { return b + "\xC3\xBC" + a; }},
      {'\x7F', {true, true}, [](const std::string& b, const std::string& a) { return b + "?" + a; }},
      {'\x1F', {true, true}, [](const std::string& b, const std::string& a) { return b + "?" + a; }},
      // The bytes next to those that ask for something ask for nothing.
      {'\x7E', {true, true}, [](const std::string& b, const std::string& a) { return b + "~" + a; }},
      {' ', {true, true}, [](const std::string& b, const std::string& a) { return b + " " + a; }},
      {':', {}, [](const std::string& b, const std::string& a) { return b + ":" + a; }},
      {'!', {}, [](const std::string& b, const std::string& a) { return b + "!" + a; }},
  };
  for (const auto& c : cases) {
    for (size_t length = 1; length <= 40; ++length) {
      for (size_t at = 0; at < length; ++at) {
        const std::string before(at, 'x'), after(length - at - 1, 'y');
        std::string out;
        text::AppendCsvTextField(out, before + c.byte + after, c.form);
        ASSERT_EQ(out, c.field(before, after)) << static_cast<int>(c.byte) << " at " << at << " of " << length;
      }
    }
  }
}

}  // namespace
