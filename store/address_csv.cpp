#include "store/address_csv.h"

#include <cstdio>

#include "text/cp1252.h"

namespace store {
namespace {

constexpr size_t kFieldCount = 11;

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


}  // namespace

const char* const kCsvHeader =
    "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt";

std::string AddressCsvRow(const CAddressRecord& r) {
  const std::string texts[] = {r.GetName(),  r.GetName2(),      r.GetStrasse(),     r.GetStadt(),
                               r.GetLand(),  r.GetVerwendung(), r.GetVerwendung2(), r.GetEinlieferungsdatum()};
  std::string row = std::to_string(r.Nummer);
  for (const std::string& t : texts) {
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

bool ParseCsv(std::string_view content, std::vector<CsvRow>& rows, std::string& error) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  rows.clear();
  size_t line = 1;
  size_t i = 0;
  while (i < content.size()) {
    CsvRow row;
    row.line = line;
    std::string field;
    bool rowDone = false;
    while (!rowDone) {
      if (i < content.size() && content[i] == '"') {
        const size_t openedOn = line;
        ++i;
        for (;;) {
          if (i >= content.size()) {
            error = Line(openedOn) + ": Ein Anf\xFChrungszeichen wird nicht geschlossen.";
            return false;
          }
          const char c = content[i++];
          if (c == '"') {
            if (i < content.size() && content[i] == '"') {
              field += '"';
              ++i;
              continue;
            }
            break;
          }
          if (c == '\n') ++line;
          field += c;
        }
        if (i < content.size() && content[i] != ';' && content[i] != '\n' && content[i] != '\r') {
          error = Line(line) + ": Nach einem schlie\xDF" "enden Anf\xFChrungszeichen muss \";\" oder das Zeilenende folgen.";
          return false;
        }
      } else {
        while (i < content.size() && content[i] != ';' && content[i] != '\n' && content[i] != '\r') field += content[i++];
      }
      row.fields.push_back(std::move(field));
      field.clear();
      if (i < content.size() && content[i] == ';') {
        ++i;
        continue;
      }
      // End of the row: "\r\n", "\n", a lone "\r" or the end of the content.
      if (i < content.size() && content[i] == '\r') ++i;
      if (i < content.size() && content[i] == '\n') ++i;
      ++line;
      rowDone = true;
    }
    const bool blank = row.fields.size() == 1 && row.fields[0].empty();
    if (!blank) rows.push_back(std::move(row));
  }
  return true;
}

bool AddressesFromCsv(std::string_view content, std::vector<CAddressRecord>& records, std::string& error) {
  records.clear();
  std::vector<CsvRow> rows;
  if (!ParseCsv(content, rows, error)) return false;
  if (rows.empty() || rows[0].line != 1 || rows[0].fields.size() != kFieldCount) {
    error = "Zeile 1: Die erste Zeile muss die Kopfzeile sein: " + std::string(kCsvHeader);
    return false;
  }
  std::string header;
  for (size_t f = 0; f < rows[0].fields.size(); ++f) header += (f ? ";" : "") + rows[0].fields[f];
  if (header != kCsvHeader) {
    error = "Zeile 1: Die erste Zeile muss die Kopfzeile sein: " + std::string(kCsvHeader);
    return false;
  }
  std::vector<CAddressRecord> built;
  built.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (row.fields.size() != kFieldCount) {
      error = Line(row.line) + ": " + std::to_string(row.fields.size()) + " Felder statt " +
              std::to_string(kFieldCount) + ".";
      return false;
    }
    CAddressRecord& record = built.emplace_back();
    // The texts in the order of the columns after "Nummer".
    const struct { const char* name; char* field; size_t width; } kTexts[] = {
        {"Name", record.Name, CNamedRecord::kNameWidth},
        {"Name2", record.Name2, CAddressRecord::kName2Width},
        {"Strasse", record.Strasse, CAddressRecord::kStrasseWidth},
        {"Stadt", record.Stadt, CAddressRecord::kStadtWidth},
        {"Land", record.Land, CAddressRecord::kLandWidth},
        {"Verwendung", record.Verwendung, CAddressRecord::kVerwendungWidth},
        {"Verwendung2", record.Verwendung2, CAddressRecord::kVerwendungWidth},
        {"Einlieferungsdatum", record.Einlieferungsdatum, CAddressRecord::kEinlieferungsdatumWidth}};
    for (size_t t = 0; t < std::size(kTexts); ++t) {
      const std::string where = Line(row.line) + ", Feld " + kTexts[t].name + ": ";
      std::string cp1252;
      // A zero byte would silently end the stored text.
      if (!text::FromUtf8(row.fields[t + 1], cp1252) || cp1252.find('\0') != std::string::npos) {
        error = where + "Der Text enth\xE4lt ein Zeichen, das nicht gespeichert werden kann.";
        return false;
      }
      if (cp1252.size() > kTexts[t].width - 1) {
        error = where + "Der Text ist l\xE4nger als " + std::to_string(kTexts[t].width - 1) + " Zeichen.";
        return false;
      }
      SetFieldText(kTexts[t].field, kTexts[t].width, cp1252);
    }
    const struct { const char* name; CDate* date; } dates[] = {{"Angelegt", &record.Angelegt},
                                                               {"Gedruckt", &record.Gedruckt}};
    for (size_t d = 0; d < 2; ++d) {
      const std::string& value = row.fields[9 + d];
      if (value.empty()) continue;  // Angelegt stays today, Gedruckt stays empty
      CDate date;
      if (!date.Parse(value)) {
        error = Line(row.line) + ", Feld " + dates[d].name + ": Das Datum kann nicht gelesen werden (TT.MM.JJJJ).";
        return false;
      }
      *dates[d].date = date;
    }
  }
  records = std::move(built);
  return true;
}

}  // namespace store
