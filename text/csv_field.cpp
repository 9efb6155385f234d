#include "text/csv_field.h"

#include "text/cp1252.h"

namespace text {

namespace {

bool LooksLikeFormula(std::string_view text) {
  const size_t first = text.find_first_not_of('\'');
  if (first == std::string_view::npos) return false;
  const char c = text[first];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

}  // namespace

std::string CsvTextField(std::string_view cp1252) {
  std::string t(cp1252);
  if (LooksLikeFormula(t)) t.insert(0, 1, '\'');
  const std::string utf8 = ToUtf8(t);
  if (utf8.find_first_of(";\"\r\n") == std::string::npos) return utf8;
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace text
