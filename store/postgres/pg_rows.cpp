/*
 * Converts between an Address and a row of the table adressen in both directions. The column table
 * kAddressColumns drives every conversion: AddressFromRow reads a text result by column name,
 * CopyRowReader parses binary COPY output message by message and keeps its header and end state
 * between calls, and AddressValues builds the UTF-8 values for statements and for CopyLine, with
 * the search text added last. Dates travel as yyyymmdd numbers, and texts are cut to their field
 * width before they go out and turned back into code page 1252 when they come in.
 */
#include "store/postgres/pg_rows.h"

#include <algorithm>
#include <cstdlib>

#include "store/search_form.h"
#include "text/cp1252.h"

namespace store::pg {
namespace {

// Selects which one of Column's three member pointers is set.
enum class Kind { kNumber, kDate, kText };

// Only the member pointer that matches kind is set; width is used only for texts.
struct Column {
  std::string_view name;
  Kind kind;
  int32_t Address::*number = nullptr;
  CDate Address::*date = nullptr;
  std::string Address::*text = nullptr;
  size_t width = 0;
};

// Aggregate order fills name, kind and then the pointer, so Date passes nullptr to skip the number
// slot and Text skips two.
constexpr Column Number(std::string_view name, int32_t Address::*member) { return {name, Kind::kNumber, member}; }
constexpr Column Date(std::string_view name, CDate Address::*member) { return {name, Kind::kDate, nullptr, member}; }
constexpr Column Text(std::string_view name, std::string Address::*member, size_t width) {
  return {name, Kind::kText, nullptr, nullptr, member, width};
}

// The columns an address is read from, in the order of the table (and of every COPY).
constexpr Column kAddressColumns[] = {
    Number("nummer", &Address::Nummer),
    Number("extern", &Address::Extern),
    Text("name", &Address::Name, Address::kNameWidth),
    Number("typ", &Address::Typ),
    Number("symbol", &Address::Symbol),
    Date("angelegt", &Address::Angelegt),
    Text("name2", &Address::Name2, Address::kName2Width),
    Text("strasse", &Address::Strasse, Address::kStrasseWidth),
    Text("stadt", &Address::Stadt, Address::kStadtWidth),
    Text("land", &Address::Land, Address::kLandWidth),
    Text("verwendung", &Address::Verwendung, Address::kVerwendungWidth),
    Text("verwendung2", &Address::Verwendung2, Address::kVerwendungWidth),
    Text("einlieferungsdatum", &Address::Einlieferungsdatum, Address::kEinlieferungsdatumWidth),
    Date("gedruckt", &Address::Gedruckt),
};
// Fourteen columns, without suche. Each binary COPY row must announce exactly this many fields.
constexpr int kColumnCount = static_cast<int>(std::size(kAddressColumns));

// A text as the server keeps it: up to a zero byte (which a column cannot hold), at most its
// field's width.
std::string_view Stored(const std::string& text, size_t width) {
  // When there is no zero byte, find returns npos and the min picks the width. With width 39,
  // "Meier\0xx" becomes "Meier".
  return std::string_view(text).substr(0, std::min(text.find('\0'), width));
}

// The eight texts joined, in search form: what the trigram index of the search looks at.
std::string SearchText(const Address& address) {
  std::string joined;
  for (const AddressText& t : kAddressTexts) {
    // A newline separates the fields, so the first field gets no leading separator.
    if (!joined.empty()) joined += '\n';
    joined += SearchForm(Stored(address.*t.member, t.width));
  }
  return text::ToUtf8(joined);
}

// A text column for a field of the address: plain ASCII as it came (the same bytes in code page
// 1252), anything else converted into `scratch`.
std::string_view Cp1252(std::string_view utf8, std::string& scratch) {
  for (const char c : utf8) {
    // One byte of 0x80 or above converts the whole text. Pure ASCII comes back as a view of the
    // input with no copy, but a converted text is a view into scratch, which must outlive it.
    if (static_cast<unsigned char>(c) >= 0x80) {
      scratch = text::FromUtf8Lossy(utf8);
      return scratch;
    }
  }
  return utf8;
}

// A text read from the server into its field: as the window's texts, at most width - 1 characters.
void SetText(Address& address, const Column& column, std::string_view utf8, std::string& scratch) {
  (address.*column.text).assign(FieldCut(Cp1252(utf8, scratch), column.width));
}

uint32_t BigEndian(const char* p, int bytes) {
  uint32_t value = 0;
  // Most significant byte first, the byte order of PostgreSQL's binary format.
  for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(p[i]);
  return value;
}

// The next field of a binary row; false past the end of the data or for NULL, which no column
// holds.
bool Field(std::string_view& data, std::string_view& field) {
  if (data.size() < 4) return false;
  // The uint32 cast back to int32 turns the NULL mark -1 negative, so the check below rejects it.
  const auto length = static_cast<int32_t>(BigEndian(data.data(), 4));
  data.remove_prefix(4);
  if (length < 0 || static_cast<size_t>(length) > data.size()) return false;
  field = data.substr(0, static_cast<size_t>(length));
  data.remove_prefix(static_cast<size_t>(length));
  return true;
}

bool Int4(std::string_view& data, int32_t& value) {
  std::string_view field;
  // An integer column's field must be exactly four bytes long.
  if (!Field(data, field) || field.size() != 4) return false;
  value = static_cast<int32_t>(BigEndian(field.data(), 4));
  return true;
}

// The length is explicit because the literal holds a zero byte, where a plain char pointer would
// stop.
constexpr std::string_view kCopySignature{"PGCOPY\n\377\r\n\0", 11};

}  // namespace

const std::string& Columns() {
  // Built once on first use. Function-local statics are initialised only once, even across
  // threads.
  static const std::string columns = [] {
    std::string list;
    for (const Column& column : kAddressColumns) list += (list.empty() ? "" : ", ") + std::string(column.name);
    return list;
  }();
  return columns;
}

const std::string& InsertColumns() {
  // suche comes last, matching the order in which AddressValues appends it.
  static const std::string columns = Columns() + ", suche";
  return columns;
}

int32_t DateNumber(const CDate& date) {
  // year*10000 + month*100 + day gives the day and the month two decimal places each, and an empty
  // date gives 0.
  return date.IsEmpty() ? 0 : date.Year() * 10000 + date.Month() * 100 + date.Day();
}

void SetDateNumber(CDate& date, int64_t number) {
  // A number that is no date (a row written by hand) gives no date, never the clock's.
  date.Clear();
  if (number <= 0 || number > 21001231) return;
  // number % 100 is the day, number / 100 % 100 the month and number / 10000 the year, and Set
  // takes them with the day first.
  date.Set(static_cast<int32_t>(number % 100), static_cast<int32_t>(number / 100 % 100),
           static_cast<int32_t>(number / 10000));
}

void AddressFromRow(const Result& result, int row, Address& address) {
  std::string scratch;
  // The reset clears anything the address held before.
  address = Address();
  for (const Column& column : kAddressColumns) {
    // Looked up by name, so the order of the columns in the SELECT does not matter.
    const int field = PQfnumber(result.Get(), std::string(column.name).c_str());
    switch (column.kind) {
      case Kind::kNumber:
        address.*column.number = static_cast<int32_t>(result.Int(row, field));
        break;
      case Kind::kDate:
        SetDateNumber(address.*column.date, result.Int(row, field));
        break;
      case Kind::kText:
        SetText(address, column,
                std::string_view(PQgetvalue(result.Get(), row, field),
                                 static_cast<size_t>(PQgetlength(result.Get(), row, field))),
                scratch);
        break;
    }
  }
}

bool CopyRowReader::Read(std::string_view data, const std::function<bool(const Address&)>& visit) {
  // Only the first message starts with the header, and headerRead_ makes every later one start
  // directly at rows.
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
    // Any data after the end mark, or a single leftover byte, makes the data Bad. A row split over
    // two messages also fails in ReadRow, so each message must hold whole rows.
    if (ended_ || data.size() < 2) {
      bad_ = true;
      return false;
    }
    const auto fields = static_cast<int16_t>(BigEndian(data.data(), 2));
    data.remove_prefix(2);
    // A field count of -1 is the trailer.
    if (fields == -1) {
      ended_ = true;
      continue;
    }
    if (fields != kColumnCount || !ReadRow(data)) {
      bad_ = true;
      return false;
    }
    // A visitor that stops ends reading without setting Bad.
    if (!visit(address_)) return false;
  }
  return true;
}

bool CopyRowReader::ReadRow(std::string_view& data) {
  // The scratch buffer is shared by all text columns, since assign copies each text before the
  // next one is read.
  std::string scratch;
  for (const Column& column : kAddressColumns) {
    switch (column.kind) {
      case Kind::kNumber:
        // address_ is reused for every row and each of its fields is overwritten, so the visitor's
        // reference shows only the current row.
        if (!Int4(data, address_.*column.number)) return false;
        break;
      case Kind::kDate: {
        int32_t number = 0;
        if (!Int4(data, number)) return false;
        SetDateNumber(address_.*column.date, number);
        break;
      }
      case Kind::kText: {
        std::string_view text;
        if (!Field(data, text)) return false;
        SetText(address_, column, text, scratch);
        break;
      }
    }
  }
  return true;
}

AddressValues::AddressValues(const Address& address) {
  for (const Column& column : kAddressColumns) {
    switch (column.kind) {
      case Kind::kNumber:
        values_.emplace_back(column.name, std::to_string(address.*column.number));
        break;
      case Kind::kDate:
        values_.emplace_back(column.name, std::to_string(DateNumber(address.*column.date)));
        break;
      case Kind::kText:
        // The text is cut before conversion, so the width counts code page 1252 bytes, one per
        // character.
        values_.emplace_back(column.name, text::ToUtf8(Stored(address.*column.text, column.width)));
        break;
    }
  }
  values_.emplace_back("suche", SearchText(address));
}

const std::optional<std::string>& AddressValues::Of(std::string_view column) const {
  for (const auto& [name, value] : values_) {
    // A linear search over the fifteen entries.
    if (name == column) return value;
  }
  // Only ever asked for a column of the table.
  std::abort();
}

std::vector<std::optional<std::string>> AddressValues::All() const {
  std::vector<std::optional<std::string>> all;
  all.reserve(values_.size());
  for (const auto& named : values_) all.push_back(named.second);
  return all;
}

std::string CopyLine(const Address& address) {
  std::string line;
  bool first = true;
  // Every value built by AddressValues is set, so the dereference always finds a string.
  for (const auto& value : AddressValues(address).All()) {
    if (!first) line += '\t';
    first = false;
    line += CopyField(*value);
  }
  line += '\n';
  return line;
}

// first is the placeholder number of the first column. With first = 3 and columns {name, stadt},
// the result is "SET name = $3, stadt = $4", and the two values are appended after any earlier
// params.
std::string SetClause(const AddressValues& values, const std::vector<std::string_view>& columns, int first,
                      std::vector<std::optional<std::string>>& params) {
  std::string clause = "SET ";
  int n = first;
  for (const std::string_view column : columns) {
    if (n != first) clause += ", ";
    clause += std::string(column) + " = $" + std::to_string(n++);
    params.push_back(values.Of(column));
  }
  return clause;
}

}  // namespace store::pg
