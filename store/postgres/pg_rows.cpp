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

// A text column for a field of the record: plain ASCII as it came (the same bytes in code page
// 1252), anything else converted into `scratch`.
std::string_view Cp1252(std::string_view utf8, std::string& scratch) {
  for (const char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      scratch = text::FromUtf8Lossy(utf8);
      return scratch;
    }
  }
  return utf8;
}

std::string_view Text(const Result& result, int row, int column, std::string& scratch) {
  return Cp1252(std::string_view(PQgetvalue(result.Get(), row, column),
                                 static_cast<size_t>(PQgetlength(result.Get(), row, column))),
                scratch);
}

uint32_t BigEndian(const char* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(p[i]);
  return value;
}

// The next field of a binary row; false past the end of the data or for NULL, which no column
// holds.
bool Field(std::string_view& data, std::string_view& field) {
  if (data.size() < 4) return false;
  const auto length = static_cast<int32_t>(BigEndian(data.data(), 4));
  data.remove_prefix(4);
  if (length < 0 || static_cast<size_t>(length) > data.size()) return false;
  field = data.substr(0, static_cast<size_t>(length));
  data.remove_prefix(static_cast<size_t>(length));
  return true;
}

bool Int4(std::string_view& data, int32_t& value) {
  std::string_view field;
  if (!Field(data, field) || field.size() != 4) return false;
  value = static_cast<int32_t>(BigEndian(field.data(), 4));
  return true;
}

constexpr std::string_view kCopySignature{"PGCOPY\n\377\r\n\0", 11};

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
  // A number that is no date (a row written by hand) gives no date, never the clock's.
  date.Clear();
  if (number <= 0 || number > 21001231) return;
  date.Set(static_cast<int32_t>(number % 100), static_cast<int32_t>(number / 100 % 100),
           static_cast<int32_t>(number / 10000));
}

void RecordFromRow(const Result& result, int row, CAddressRecord& r, int first) {
  std::string scratch;
  const auto text = [&](int column) { return Text(result, row, first + column, scratch); };
  const auto number = [&](int column) { return result.Int(row, first + column); };
  r.Clear();
  r.Belegt = 1;
  r.Nummer = static_cast<int32_t>(number(0));
  r.Extern = static_cast<int32_t>(number(1));
  r.SetName(text(2));
  r.Typ = static_cast<int32_t>(number(3));
  r.Symbol = static_cast<int32_t>(number(4));
  SetDateNumber(r.Angelegt, number(5));
  r.SetName2(text(6));
  r.SetStrasse(text(7));
  r.SetStadt(text(8));
  r.SetLand(text(9));
  r.SetVerwendung(text(10));
  r.SetVerwendung2(text(11));
  r.SetEinlieferungsdatum(text(12));
  SetDateNumber(r.Gedruckt, number(13));
}

CopyRowReader::CopyRowReader() { blank_.Belegt = 1; }

bool CopyRowReader::Read(std::string_view data, const std::function<bool(const CAddressRecord&)>& visit) {
  if (!headerRead_) {
    // Signature, flags, and an extension area of the given length.
    if (data.substr(0, kCopySignature.size()) != kCopySignature || data.size() < kCopySignature.size() + 8) {
      bad_ = true;
      return false;
    }
    const uint32_t extension = BigEndian(data.data() + kCopySignature.size() + 4, 4);
    data.remove_prefix(kCopySignature.size() + 8);
    if (extension > data.size()) {
      bad_ = true;
      return false;
    }
    data.remove_prefix(extension);
    headerRead_ = true;
  }
  while (!data.empty()) {
    if (ended_ || data.size() < 2) {
      bad_ = true;
      return false;
    }
    const auto fields = static_cast<int16_t>(BigEndian(data.data(), 2));
    data.remove_prefix(2);
    if (fields == -1) {
      ended_ = true;
      continue;
    }
    if (fields != kColumnCount || !ReadRow(data)) {
      bad_ = true;
      return false;
    }
    if (!visit(record_)) return false;
  }
  return true;
}

bool CopyRowReader::ReadRow(std::string_view& data) {
  CAddressRecord& r = record_;
  r = blank_;
  std::string scratch;
  std::string_view text;
  int32_t angelegt = 0, gedruckt = 0;
  const auto textInto = [&](void (CAddressRecord::*set)(std::string_view)) {
    if (!Field(data, text)) return false;
    (r.*set)(Cp1252(text, scratch));
    return true;
  };
  if (!Int4(data, r.Nummer) || !Int4(data, r.Extern) || !textInto(&CAddressRecord::SetName) || !Int4(data, r.Typ) ||
      !Int4(data, r.Symbol) || !Int4(data, angelegt) || !textInto(&CAddressRecord::SetName2) ||
      !textInto(&CAddressRecord::SetStrasse) || !textInto(&CAddressRecord::SetStadt) ||
      !textInto(&CAddressRecord::SetLand) || !textInto(&CAddressRecord::SetVerwendung) ||
      !textInto(&CAddressRecord::SetVerwendung2) || !textInto(&CAddressRecord::SetEinlieferungsdatum) ||
      !Int4(data, gedruckt)) {
    return false;
  }
  SetDateNumber(r.Angelegt, angelegt);
  SetDateNumber(r.Gedruckt, gedruckt);
  return true;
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
