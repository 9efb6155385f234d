#include "form/clipboard_paste.h"

#include <cstdint>
#include <string>
#include <vector>

#include "form/money.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// What each line of a consignment holds, for the message about a missing one.
constexpr std::string_view kLineNames[] = {"[travenko_insert]", "Name",         "Straße"_cp,     "Ort", "Land",
                                           "Verwendung 1",      "Verwendung 2", "Betrag in Cent"};

// Guards against a huge clipboard: an address has a handful of lines.
constexpr size_t kMaxLines = 100;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Lines at LF, CRLF or CR, each trimmed; blank lines at the start dropped.
std::vector<std::string_view> TrimmedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size() && lines.size() < kMaxLines; ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(TrimBlanks(text.substr(start, i - start)));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

// Whole cents as the consignment's last line writes them.
bool ReadCents(std::string_view s, Cents& cents) {
  if (s.empty()) return false;
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9' || value > kMaxFormAmount) return false;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxFormAmount) return false;
  cents = static_cast<Cents>(value);
  return true;
}

void PasteAddressBlock(const std::vector<std::string_view>& all, FormEntry& entry) {
  std::vector<std::string> lines;
  for (std::string_view line : all) {
    if (!line.empty()) lines.emplace_back(line);
  }
  const size_t n = lines.size();
  ClearEntryTexts(entry);
  if (n > 0) entry.name = lines[0];
  if (n == 3) {
    // Name, street, town.
    entry.strasse = lines[1];
    entry.stadt = lines[2];
    return;
  }
  if (n > 1) entry.name2 = lines[1];
  if (n > 2) entry.strasse = lines[2];
  if (n > 3) entry.stadt = lines[3];
  if (n >= 5) entry.land = lines[4];
}

}  // namespace

ClipboardPaste PasteClipboardText(std::string_view text, FormEntry& entry, std::string* problem) {
  std::vector<std::string_view> lines = TrimmedLines(text);
  if (lines.empty() || lines[0] != kConsignmentMarker) {
    PasteAddressBlock(lines, entry);
    return ClipboardPaste::kAddressBlock;
  }
  // Blank lines after the block go; the amount line is never blank.
  while (lines.back().empty()) lines.pop_back();
  // A refused consignment changes nothing, so the window and the entry still agree on the
  // previous one.
  if (lines.size() != static_cast<size_t>(kConsignmentLines)) {
    if (problem) {
      *problem = "Format ungültig: "_cp;
      if (lines.size() < static_cast<size_t>(kConsignmentLines)) {
        const size_t missing = lines.size();  // index of the first missing line
        *problem += "Zeile " + std::to_string(missing + 1) + " (" + std::string(kLineNames[missing]) + ") fehlt.";
      } else {
        *problem += "Nach Zeile 8 (Betrag in Cent) folgen noch Zeilen.";
      }
      *problem += std::string(
          " Der Block hat 8 Zeilen: „[travenko_insert]“, Name, Straße, Ort, Land, zwei Verwendungszeilen "
          "und der Betrag in Cent."_cp);
    }
    return ClipboardPaste::kInvalidFormat;
  }
  Cents cents = 0;
  if (!ReadCents(lines[7], cents)) {
    if (problem) {
      *problem = std::string("Format ungültig: Zeile 8 „"_cp) + std::string(lines[7].substr(0, 40)) +
                 std::string("“ ist kein Betrag in Cent (nur Ziffern, höchstens "_cp) + std::to_string(kMaxFormAmount) +
                 std::string(", zum Beispiel 1700 für 17,00 €)."_cp);
    }
    return ClipboardPaste::kInvalidFormat;
  }
  const bool germany = text::EqualsNoCase(lines[4], "Deutschland");
  // The fee comes off the amount for Germany; what is left must not be negative money.
  if (germany && cents < kConsignmentGermanFee) {
    if (problem) {
      *problem = std::string("Die Sendung wurde nicht eingefügt: Der Betrag "_cp) + FormatMoney(cents) +
                 std::string(" in Zeile 8 ist kleiner als die Gebühr von "_cp) + FormatMoney(kConsignmentGermanFee) +
                 std::string(
                     ", die bei einer Sendung nach Deutschland davon abgezogen wird. Bitte prüfen Sie den "
                     "Betrag in der Anwendung, aus der Sie kopiert haben."_cp);
    }
    return ClipboardPaste::kAmountBelowFee;
  }
  ClearEntryTexts(entry);
  entry.name2 = lines[1];
  entry.strasse = lines[2];
  entry.stadt = lines[3];
  entry.land = lines[4];
  entry.verwendung = lines[5];
  entry.verwendung2 = lines[6];
  entry.betrag = cents;
  if (germany) {
    entry.betrag -= kConsignmentGermanFee;
    entry.formKind = Nachnahmebrief;
  } else {
    entry.formKind = Auslandsbeleg;
  }
  return ClipboardPaste::kConsignment;
}
