#include "store/postgres/pg_rows.h"

#include "store/search_form.h"
#include "text/cp1252.h"

namespace store::pg {
namespace {

// The eight texts joined, in search form: what the trigram index of the search looks at.
std::string SearchText(const CAddressRecord& r) {
  std::string joined;
  for (const std::string& t : {r.GetName(), r.GetName2(), r.GetStrasse(), r.GetStadt(), r.GetLand(), r.GetVerwendung(),
                               r.GetVerwendung2(), r.GetEinlieferungsdatum()}) {
    if (!joined.empty()) joined += '\n';
    joined += SearchForm(t);
  }
  return text::ToUtf8(joined);
}

std::string Text(const Result& result, int row, int column) { return text::FromUtf8Lossy(result.Text(row, column)); }

}  // namespace

const char* const kColumns =
    "nummer, extern, name, typ, symbol, angelegt, name2, strasse, stadt, land, verwendung, verwendung2, "
    "einlieferungsdatum, gedruckt";
const char* const kInsertColumns =
    "nummer, extern, name, typ, symbol, angelegt, name2, strasse, stadt, land, verwendung, verwendung2, "
    "einlieferungsdatum, gedruckt, suche";

int32_t DateNumber(const CDate& date) {
  return date.IsEmpty() ? 0 : date.Year() * 10000 + date.Month() * 100 + date.Day();
}

void SetDateNumber(CDate& date, int64_t number) {
  if (number <= 0) {
    date.Clear();
    return;
  }
  const auto year = static_cast<uint32_t>(number / 10000), month = static_cast<uint32_t>(number / 100 % 100),
             day = static_cast<uint32_t>(number % 100);
  date.SetPacked(year << 16 | month << 8 | day);
}

void RecordFromRow(const Result& result, int row, CAddressRecord& r) {
  r.Clear();
  r.Belegt = 1;
  r.Nummer = static_cast<int32_t>(result.Int(row, 0));
  r.Extern = static_cast<int32_t>(result.Int(row, 1));
  r.SetName(Text(result, row, 2));
  r.Typ = static_cast<int32_t>(result.Int(row, 3));
  r.Symbol = static_cast<int32_t>(result.Int(row, 4));
  SetDateNumber(r.Angelegt, result.Int(row, 5));
  r.SetName2(Text(result, row, 6));
  r.SetStrasse(Text(result, row, 7));
  r.SetStadt(Text(result, row, 8));
  r.SetLand(Text(result, row, 9));
  r.SetVerwendung(Text(result, row, 10));
  r.SetVerwendung2(Text(result, row, 11));
  r.SetEinlieferungsdatum(Text(result, row, 12));
  SetDateNumber(r.Gedruckt, result.Int(row, 13));
}

std::vector<std::optional<std::string>> RecordParams(const CAddressRecord& r) {
  return {std::to_string(r.Nummer),
          std::to_string(r.Extern),
          text::ToUtf8(r.GetName()),
          std::to_string(r.Typ),
          std::to_string(r.Symbol),
          std::to_string(DateNumber(r.Angelegt)),
          text::ToUtf8(r.GetName2()),
          text::ToUtf8(r.GetStrasse()),
          text::ToUtf8(r.GetStadt()),
          text::ToUtf8(r.GetLand()),
          text::ToUtf8(r.GetVerwendung()),
          text::ToUtf8(r.GetVerwendung2()),
          text::ToUtf8(r.GetEinlieferungsdatum()),
          std::to_string(DateNumber(r.Gedruckt)),
          SearchText(r)};
}

std::string CopyLine(const CAddressRecord& r) {
  std::string line;
  bool first = true;
  for (const auto& value : RecordParams(r)) {
    if (!first) line += '\t';
    first = false;
    line += CopyField(*value);
  }
  line += '\n';
  return line;
}

}  // namespace store::pg
