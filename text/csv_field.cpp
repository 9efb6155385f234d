#include "text/csv_field.h"

#include <array>

#include "text/cp1252.h"

namespace text {

namespace {

// C0, DEL and the code page's unassigned bytes, which stand for C1 controls.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// The UTF-8 bytes of every byte of the code page from 0x80 on, looked up once.
struct Utf8Table {
  std::array<std::array<char, 4>, 128> bytes{};
  std::array<unsigned char, 128> length{};
  Utf8Table() {
    for (int c = 0x80; c < 0x100; ++c) {
      std::string utf8;
      AppendUtf8(utf8, ToCodePoint(static_cast<char>(c)));
      length[c - 0x80] = static_cast<unsigned char>(utf8.size());
      for (size_t i = 0; i < utf8.size() && i < 4; ++i) bytes[c - 0x80][i] = utf8[i];
    }
  }
};

const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

}  // namespace

bool LooksLikeFormula(std::string_view text) {
  const size_t first = text.find_first_not_of('\'');
  if (first == std::string_view::npos) return false;
  const char c = text[first];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void AppendCsvTextField(std::string& out, std::string_view cp1252, CsvFieldForm form) {
  // Decided on the text as it will stand: a replaced line break no longer needs quotes.
  bool quote = false;
  for (const char c : cp1252) {
    if (c == ';' || c == '"' || ((c == '\r' || c == '\n') && !form.replaceControls)) {
      quote = true;
      break;
    }
  }
  if (quote) out += '"';
  if (LooksLikeFormula(cp1252)) out += '\'';
  const Utf8Table& table = Table();
  for (char c : cp1252) {
    const auto byte = static_cast<unsigned char>(c);
    if (form.replaceControls && IsControl(byte)) {
      out += '?';
      continue;
    }
    if (c == '"') out += '"';
    if (byte < 0x80 || !form.utf8) {
      out += c;
    } else {
      out.append(table.bytes[byte - 0x80].data(), table.length[byte - 0x80]);
    }
  }
  if (quote) out += '"';
}

std::string CsvTextField(std::string_view cp1252) {
  std::string out;
  AppendCsvTextField(out, cp1252);
  return out;
}

}  // namespace text
