#include "store/address_csv.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/csv_reader.h"
#include "text/nearest_letter.h"

namespace store {
namespace {

using namespace text::literals;

std::string Quoted(std::string_view utf8) {
  if (utf8.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Line(size_t line) { return "Zeile " + std::to_string(line); }

// Whether a spreadsheet could run the text as a formula once one apostrophe is taken off.
bool LooksLikeFormula(std::string_view text) {
  const size_t first = text.find_first_not_of('\'');
  if (first == std::string_view::npos) return false;
  const char c = text[first];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool IsControl(unsigned char c) {
  // C0, DEL and the code page's unassigned bytes, which stand for C1 controls.
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "d.m.yyyy" (one or two digits for day and month, four for the year), a day the month has.
// Stricter than CDate::Parse, which also takes what a user types into the form.
bool ParseCsvDate(std::string_view text, CDate& date, std::string& why) {
  const size_t p1 = text.find('.');
  const size_t p2 = p1 == std::string_view::npos ? p1 : text.find('.', p1 + 1);
  if (p2 == std::string_view::npos) {
    why = "Das Datum kann nicht gelesen werden (TT.MM.JJJJ).";
    return false;
  }
  const std::string_view d = text.substr(0, p1), m = text.substr(p1 + 1, p2 - p1 - 1), y = text.substr(p2 + 1);
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y) || d.size() > 2 || m.size() > 2) {
    why = "Das Datum kann nicht gelesen werden (TT.MM.JJJJ).";
    return false;
  }
  if (y.size() != 4) {
    why = "Das Jahr muss vierstellig sein (TT.MM.JJJJ).";
    return false;
  }
  const int day = std::stoi(std::string(d)), month = std::stoi(std::string(m)), year = std::stoi(std::string(y));
  // Years below 100 would be read as 19xx or 20xx; later than 2100 cannot be stored.
  if (month < 1 || month > 12 || year < 100 || year > 2100 || day < 1 || day > CDate::DaysInMonth(month, year)) {
    why = std::string("Das Datum ") + std::string(text) + std::string(" gibt es nicht."_cp);
    return false;
  }
  return date.Set(day, month, year);
}

}  // namespace

const char* const kCsvHeader =
    "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt";

std::string AddressCsvRow(const CAddressRecord& r, bool replaceControls) {
  const std::string texts[] = {r.GetName(),  r.GetName2(),      r.GetStrasse(),     r.GetStadt(),
                               r.GetLand(),  r.GetVerwendung(), r.GetVerwendung2(), r.GetEinlieferungsdatum()};
  std::string row = std::to_string(r.Nummer);
  for (std::string t : texts) {
    if (LooksLikeFormula(t)) t.insert(0, 1, '\'');
    if (replaceControls) {
      for (char& c : t) {
        if (IsControl(static_cast<unsigned char>(c))) c = '?';
      }
    }
    row += ';';
    row += Quoted(text::ToUtf8(t));
  }
  row += ';';
  row += r.Angelegt.Format();
  row += ';';
  row += r.Gedruckt.Format();
  row += '\n';
  return row;
}

bool AddressesFromCsv(std::string_view content, std::vector<CAddressRecord>& records, std::string& error,
                      text::LetterReplacements* replaced) {
  records.clear();
  if (content.substr(0, 3) == "\uFEFF") content.remove_prefix(3);  // the UTF-8 byte-order mark
  text::MemoryBuffer in(content);
  text::CsvReader reader(in, ';');
  // A file with LF line ends never splits a row at a lone CR: that one is refused outside quotes
  // (and kept as text inside them); a file of lone CRs ends its lines with them.
  if (content.find('\n') != std::string_view::npos) reader.SetLineEnd(text::CsvReader::LineEnd::kLf);
  const std::string headerError = "Zeile 1: Die erste Zeile muss die Kopfzeile sein: " + std::string(kCsvHeader);
  bool header = true;
  std::vector<CAddressRecord> built;
  for (;;) {
    const text::CsvReader::Result result = reader.Next();
    if (result == text::CsvReader::Result::kEnd) break;
    if (result == text::CsvReader::Result::kError) {
      const std::string line = Line(static_cast<size_t>(reader.ErrorLine()));
      switch (reader.GetError()) {
        case text::CsvReader::Error::kUnclosedQuote:
          error = line + std::string(": Ein Anführungszeichen wird nicht geschlossen."_cp);
          break;
        case text::CsvReader::Error::kTextAfterQuote:
          error = line +
                  std::string(": Nach einem schließenden Anführungszeichen muss \";\" oder das Zeilenende folgen."_cp);
          break;
        case text::CsvReader::Error::kBareCr:
          error = line + std::string(": Die Zeile enthält ein einzelnes Wagenrücklaufzeichen (CR) außerhalb von "
                                     "Anführungszeichen; die übrigen Zeilen enden mit LF."_cp);
          break;
        case text::CsvReader::Error::kRecordTooLong:
        case text::CsvReader::Error::kNone:
          // So long a first line is no header; a later row that long has fields far too long.
          error = header ? headerError : line + std::string(": Die Zeile ist zu lang."_cp);
          break;
      }
      return false;
    }
    const size_t fieldCount = reader.FieldCount();
    // Blank lines are left out; the header must be the first line.
    if (!header && fieldCount == 1 && reader.Field(0).empty()) continue;
    if (header) {
      std::string names;
      for (size_t f = 0; f < fieldCount; ++f) names += (f ? ";" : "") + reader.Field(f);
      if (reader.RecordLine() != 1 || fieldCount != kCsvFieldCount || names != kCsvHeader) {
        error = headerError;
        return false;
      }
      header = false;
      continue;
    }
    const size_t rowLine = static_cast<size_t>(reader.RecordLine());
    if (fieldCount != kCsvFieldCount) {
      error = Line(rowLine) + ": " + std::to_string(fieldCount) + " Felder statt " + std::to_string(kCsvFieldCount) +
              ".";
      return false;
    }
    const auto field = [&reader](size_t f) -> const std::string& { return reader.Field(f); };
    const std::string& nummer = field(0);
    int32_t ignored = 0;
    const auto parsed = std::from_chars(nummer.data(), nummer.data() + nummer.size(), ignored);
    if (!nummer.empty() && (parsed.ec != std::errc() || parsed.ptr != nummer.data() + nummer.size())) {
      error = Line(rowLine) + ", Feld Nummer: " + text::FromUtf8Lossy(nummer) + " ist keine Zahl.";
      return false;
    }
    CAddressRecord& record = built.emplace_back();
    // The texts in the order of the columns after "Nummer". The first line keeps its terminator
    // (the engine repairs a Name without one); the others may fill their field, as stored
    // texts can.
    const struct { const char* name; char* field; size_t width; } kTexts[] = {
        {"Name", record.Name, CNamedRecord::kNameWidth - 1},
        {"Name2", record.Name2, CAddressRecord::kName2Width},
        {"Strasse", record.Strasse, CAddressRecord::kStrasseWidth},
        {"Stadt", record.Stadt, CAddressRecord::kStadtWidth},
        {"Land", record.Land, CAddressRecord::kLandWidth},
        {"Verwendung", record.Verwendung, CAddressRecord::kVerwendungWidth},
        {"Verwendung2", record.Verwendung2, CAddressRecord::kVerwendungWidth},
        {"Einlieferungsdatum", record.Einlieferungsdatum, CAddressRecord::kEinlieferungsdatumWidth}};
    for (size_t t = 0; t < std::size(kTexts); ++t) {
      const std::string where = Line(rowLine) + ", Feld " + kTexts[t].name + ": ";
      std::string cp1252;
      char32_t refused = 0;
      // A zero byte would silently end the stored text.
      if (!text::ConvertToCp1252(field(t + 1), cp1252, replaced, refused) || cp1252.find('\0') != std::string::npos) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
        error = where + (refused ? std::string("Das Zeichen "_cp) + code +
                                       std::string(" kann nicht gespeichert werden (nicht in Codepage 1252)."_cp)
                                 : std::string("Der Text enthält ein Zeichen, das nicht gespeichert werden kann."_cp));
        return false;
      }
      if (cp1252.size() > 1 && cp1252[0] == '\'' && LooksLikeFormula(cp1252)) cp1252.erase(0, 1);
      if (cp1252.size() > kTexts[t].width) {
        error = where + std::string("Der Text ist länger als "_cp) + std::to_string(kTexts[t].width) + " Zeichen.";
        return false;
      }
      std::memset(kTexts[t].field, 0, kTexts[t].width);
      std::memcpy(kTexts[t].field, cp1252.data(), cp1252.size());
    }
    const struct { const char* name; CDate* date; } dates[] = {{"Angelegt", &record.Angelegt},
                                                               {"Gedruckt", &record.Gedruckt}};
    for (size_t d = 0; d < 2; ++d) {
      const std::string& value = field(9 + d);
      if (value.empty()) continue;  // Angelegt stays today, Gedruckt stays empty
      CDate date;
      std::string why;
      if (!ParseCsvDate(value, date, why)) {
        error = Line(rowLine) + ", Feld " + dates[d].name + ": " + why;
        return false;
      }
      *dates[d].date = date;
    }
  }
  if (header) {
    error = headerError;
    return false;
  }
  records = std::move(built);
  return true;
}

}  // namespace store
