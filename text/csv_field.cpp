#include "text/csv_field.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/cp1252.h"

namespace text {

namespace {

// C0, DEL and the code page's unassigned bytes, which stand for C1 controls.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// What a byte asks of a field, as bits: quotes around it, quotes only unless line breaks become
// "?", a conversion to UTF-8, a doubled quote, a replacement for the terminal, a look for a
// formula when the text begins with it.
enum : uint8_t { kQuotes = 1, kLineBreak = 2, kToUtf8 = 4, kDoubled = 8, kControl = 16, kFormulaStart = 32 };

// The UTF-8 bytes of every byte of the code page from 0x80 on, and what each byte asks, looked
// up once: every text of an export passes through here.
struct Utf8Table {
  std::array<std::array<char, 4>, 128> bytes{};
  std::array<unsigned char, 128> length{};
  std::array<uint8_t, 256> asks{};
  Utf8Table() {
    for (int c = 0; c < 256; ++c) {
      uint8_t a = 0;
      if (c == ';') a |= kQuotes;
      if (c == '"') a |= kQuotes | kDoubled;
      if (c == '\r' || c == '\n') a |= kLineBreak;
      if (c >= 0x80) a |= kToUtf8;
      if (IsControl(static_cast<unsigned char>(c))) a |= kControl;
      if (c == '\'' || c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') a |= kFormulaStart;
      asks[c] = a;
    }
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

// Whether eight bytes are all printable ASCII other than ";" and '"': bytes that ask nothing of
// a field. May say no for such bytes, never yes for others.
bool PlainWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const auto hasZero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const uint64_t below = (word - kOnes * 0x20) & ~word & kHighs;  // a byte below 0x20
  const uint64_t above = (word | (word + kOnes)) & kHighs;        // a byte from 0x7F on
  return !(below | above | hasZero(word ^ (kOnes * ';')) | hasZero(word ^ (kOnes * '"')));
}

// What the bytes of a text ask, taken eight at a time where they ask nothing.
uint8_t Asks(std::string_view text, const Utf8Table& table) {
  uint8_t asks = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (PlainWord(word)) continue;
    for (size_t j = i; j < i + 8; ++j) asks |= table.asks[static_cast<unsigned char>(text[j])];
  }
  if (i < text.size() && text.size() >= 8) {
    // The last eight bytes, overlapping those already seen: asking twice changes nothing.
    uint64_t word;
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    if (PlainWord(word)) i = text.size();
  }
  for (; i < text.size(); ++i) asks |= table.asks[static_cast<unsigned char>(text[i])];
  // Starting bytes of a formula ask only for a closer look at the first one.
  return asks & static_cast<uint8_t>(~kFormulaStart);
}

}  // namespace

bool LooksLikeFormula(std::string_view text) {
  const size_t first = text.find_first_not_of('\'');
  if (first == std::string_view::npos) return false;
  const char c = text[first];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void AppendCsvTextField(std::string& out, std::string_view cp1252, CsvFieldForm form) {
  const Utf8Table& table = Table();
  const uint8_t asks = Asks(cp1252, table);
  // Decided on the text as it will stand: a replaced line break no longer needs quotes.
  const bool quote = (asks & kQuotes) || ((asks & kLineBreak) && !form.replaceControls);
  const bool plain =
      !(asks & kDoubled) && !((asks & kToUtf8) && form.utf8) && !((asks & kControl) && form.replaceControls);
  if (quote) out += '"';
  // Only a text that begins with one of these can be one.
  const bool mayBeFormula = !cp1252.empty() && (table.asks[static_cast<unsigned char>(cp1252[0])] & kFormulaStart);
  if (mayBeFormula && LooksLikeFormula(cp1252)) out += '\'';
  if (plain) {
    // Most texts: copied as they stand.
    out.append(cp1252);
  } else {
    for (char c : cp1252) {
      const auto byte = static_cast<unsigned char>(c);
      if (form.replaceControls && IsControl(byte)) {
        out += '?';
      } else if (c == '"') {
        out.append("\"\"", 2);
      } else if (byte < 0x80 || !form.utf8) {
        out += c;
      } else {
        out.append(table.bytes[byte - 0x80].data(), table.length[byte - 0x80]);
      }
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
