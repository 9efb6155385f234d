#include "form/order_list.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "form/written_amount.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/csv_reader.h"
#include "text/utf8_validator.h"

using namespace text::literals;

namespace {

enum Column { kName, kName2, kStrasse, kStadt, kLand, kVerwendung, kVerwendung2, kBetrag, kFormular, kColumnCount };

constexpr const char* kColumnNames[kColumnCount] = {"name",       "name2",       "strasse", "stadt",   "land",
                                                    "verwendung", "verwendung2", "betrag",  "formular"};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string Trimmed(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// Whole file in pieces; the stream is left at its end.
bool HoldsOnlyUtf8(std::istream& in) {
  text::Utf8Validator validator;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (!validator.Feed(std::string_view(buffer, static_cast<size_t>(in.gcount())))) return false;
  }
  return validator.Finish();
}

}  // namespace

class OrderList::Impl {
 public:
  Impl(std::streambuf& buffer, char separator) : reader(buffer, separator) {}
  text::CsvReader reader;
  std::vector<int> columns;        // field position -> Column
  std::vector<std::string> names;  // field position -> name as written
  std::string decoded;             // reused for every field
};

OrderList::OrderList(std::istream& in, FormKind defaultKind) : in_(in), defaultKind_(defaultKind) {}
OrderList::~OrderList() = default;

bool OrderList::Start(OrderListError& error) {
  error = OrderListError{};
  in_.clear();
  in_.seekg(0);
  utf8_ = HoldsOnlyUtf8(in_);

  // The byte-order mark belongs to no field; the separator is the one the header line uses.
  in_.clear();
  in_.seekg(0);
  std::string head(kBom.size(), '\0');
  in_.read(head.data(), static_cast<std::streamsize>(head.size()));
  const std::streamoff start = (in_.gcount() == 3 && head == kBom) ? 3 : 0;
  in_.clear();
  in_.seekg(start);
  // Only the first line counts, and only as far as a row may reach.
  separator_ = ',';
  for (size_t n = 0; n < text::CsvReader::kMaxRecordBytes; ++n) {
    const int c = in_.get();
    if (c == std::char_traits<char>::eof() || c == '\n' || c == '\r') break;
    if (c == ';') {
      separator_ = ';';
      break;
    }
  }
  in_.clear();
  in_.seekg(start);

  impl_ = std::make_unique<Impl>(*in_.rdbuf(), separator_);
  error.line = 1;
  const text::CsvReader::Result result = impl_->reader.Next();
  if (result == text::CsvReader::Result::kEnd) {
    error.kind = OrderListError::Kind::kNoHeader;
    return false;
  }
  FormEntry unused;
  if (result == text::CsvReader::Result::kError) {
    // Report it like a row's failure: the header's own names are not known yet.
    Next(unused, error);
    return false;
  }
  const text::CsvReader& r = impl_->reader;
  for (size_t i = 0; i < r.FieldCount(); ++i) {
    std::string name = Trimmed(r.Field(i));
    if (utf8_) name = text::FromUtf8Lossy(name);
    error.columnNumber = i + 1;
    error.column = name;
    if (name.empty()) {
      error.kind = OrderListError::Kind::kUnnamedColumn;
      return false;
    }
    int column = kColumnCount;
    for (int c = 0; c < kColumnCount; ++c)
      if (text::EqualsNoCase(name, kColumnNames[c])) column = c;
    if (column == kColumnCount) {
      error.kind = OrderListError::Kind::kUnknownColumn;
      return false;
    }
    for (int seen : impl_->columns) {
      if (seen == column) {
        error.kind = OrderListError::Kind::kDuplicateColumn;
        return false;
      }
    }
    impl_->columns.push_back(column);
    impl_->names.push_back(std::move(name));
  }
  error = OrderListError{};
  return true;
}

OrderList::Row OrderList::Next(FormEntry& entry, OrderListError& error) {
  using Kind = OrderListError::Kind;
  text::CsvReader& r = impl_->reader;
  auto fail = [&](Kind kind, int64_t line, size_t field) {
    error = OrderListError{};
    error.kind = kind;
    error.line = line;
    error.columnNumber = field + 1;
    error.column = field < impl_->names.size() ? impl_->names[field] : std::string();
    return Row::kError;
  };

  for (;;) {
    const text::CsvReader::Result result = r.Next();
    if (result == text::CsvReader::Result::kEnd) return Row::kEnd;
    if (result == text::CsvReader::Result::kError) {
      const Kind kind = r.GetError() == text::CsvReader::Error::kUnclosedQuote    ? Kind::kUnclosedQuote
                        : r.GetError() == text::CsvReader::Error::kTextAfterQuote ? Kind::kTextAfterQuote
                                                                                  : Kind::kRowTooLong;
      fail(kind, r.ErrorLine(), r.ErrorField());
      if (kind == Kind::kRowTooLong) error.columnNumber = 0, error.column.clear();
      return Row::kError;
    }
    bool empty = true;
    for (size_t i = 0; i < r.FieldCount() && empty; ++i) empty = r.Field(i).empty();
    if (empty) continue;
    rowLine_ = r.RecordLine();
    if (r.FieldCount() > impl_->columns.size()) {
      const size_t extra = impl_->columns.size();
      fail(Kind::kTooManyFields, r.FieldLine(extra), extra);
      error.value = std::to_string(r.FieldCount());
      return Row::kError;
    }

    std::string* texts[kColumnCount] = {&entry.name,        &entry.name2, &entry.strasse,
                                        &entry.stadt,       &entry.land,  &entry.verwendung,
                                        &entry.verwendung2, nullptr,      nullptr};
    for (int c = 0; c < kColumnCount; ++c)
      if (texts[c]) texts[c]->clear();
    entry.betrag = 0;
    entry.formKind = defaultKind_;

    for (size_t i = 0; i < r.FieldCount(); ++i) {
      std::string& value = impl_->decoded;
      if (utf8_) {
        if (!text::FromUtf8(r.Field(i), value)) {
          fail(Kind::kCharacter, r.FieldLine(i), i);
          error.codePoint = text::FirstUnrepresentable(r.Field(i));
          return Row::kError;
        }
      } else {
        value = r.Field(i);
      }
      const int column = impl_->columns[i];
      if (std::string* target = texts[column]) {
        // CR LF, LF and CR alike become one blank.
        target->clear();
        for (size_t k = 0; k < value.size(); ++k) {
          const char ch = value[k];
          if (ch == '\r' || ch == '\n') {
            *target += ' ';
            if (ch == '\r' && k + 1 < value.size() && value[k + 1] == '\n') ++k;
          } else {
            *target += ch;
          }
        }
      } else if (column == kBetrag) {
        if (Trimmed(value).empty()) continue;
        Cents cents = 0;
        const WrittenAmount parsed = ParseWrittenAmount(value, cents);
        if (parsed != WrittenAmount::kOk) {
          fail(parsed == WrittenAmount::kAmbiguous  ? Kind::kAmountAmbiguous
               : parsed == WrittenAmount::kTooLarge ? Kind::kAmountTooLarge
                                                    : Kind::kAmount,
               r.FieldLine(i), i);
          error.value = value;
          return Row::kError;
        }
        entry.betrag = cents;
      } else {
        const std::string kind = Trimmed(value);
        if (kind.empty()) continue;
        if (kind.size() != 1 || !IsValidFormKind(kind[0] - '0')) {
          fail(Kind::kFormKind, r.FieldLine(i), i);
          error.value = value;
          return Row::kError;
        }
        entry.formKind = static_cast<FormKind>(kind[0] - '0');
      }
    }
    return Row::kEntry;
  }
}

bool CheckOrderList(std::istream& in, FormKind defaultKind, OrderListCount& count, OrderListError& error) {
  count = OrderListCount{};
  OrderList list(in, defaultKind);
  if (!list.Start(error)) return false;
  FormEntry entry;
  for (;;) {
    switch (list.Next(entry, error)) {
      case OrderList::Row::kEnd:
        return true;
      case OrderList::Row::kError:
        return false;
      case OrderList::Row::kEntry:
        ++count.rows;
        count.forms += FormsPerOrder(entry.formKind);
        break;
    }
  }
}

OrderFile OpenOrderListFile(const std::string& path, std::ifstream& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return OrderFile::kCannotRead;
  // A FIFO or a device would block or never end.
  if (!std::filesystem::is_regular_file(status)) return OrderFile::kNotRegular;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return OrderFile::kCannotRead;
  if (size > kMaxOrderListBytes) return OrderFile::kTooLarge;
  file.open(path, std::ios::binary);
  return file.is_open() ? OrderFile::kOk : OrderFile::kCannotRead;
}

namespace {

// Message pieces as named constants: clang 14 crashes on a _cp literal inside the initializer of a
// local std::string.
constexpr std::string_view kLine = "Zeile "_cp;
constexpr std::string_view kColumnOpen = ", Spalte „"_cp;
constexpr std::string_view kColumnNumber = ", Spalte "_cp;
constexpr std::string_view kOpenQuote = "„"_cp;
constexpr std::string_view kCloseQuote = "“"_cp;
constexpr std::string_view kNoHeader = "Die Auftragsliste ist leer: Zeile 1 muss die Spaltennamen enthalten."_cp;
constexpr std::string_view kUnknownColumn =
    "Unbekannte Spalte. Möglich sind name, name2, strasse, stadt, land, verwendung, verwendung2, betrag und "
    "formular."_cp;
constexpr std::string_view kDuplicateColumn = "Die Spalte steht zweimal in der Kopfzeile."_cp;
constexpr std::string_view kUnnamedColumn = "Die Spalte hat keinen Namen."_cp;
constexpr std::string_view kTooManyFields = "Die Zeile hat mehr Felder als die Kopfzeile."_cp;
constexpr std::string_view kFormKind = " ist keine Formularart (0 bis 4)."_cp;
constexpr std::string_view kAmount = " ist kein Betrag (Beispiele: 12,50 oder 1.234,56)."_cp;
constexpr std::string_view kAmountAmbiguous =
    " ist nicht eindeutig (Tausender oder Dezimalstellen?). Bitte mit zwei Nachkommastellen schreiben, etwa "
    "1.234,00."_cp;
constexpr std::string_view kAmountTooLarge = " ist zu groß."_cp;
constexpr std::string_view kCharacter = "Das Zeichen "_cp;
constexpr std::string_view kCharacterEnd = " lässt sich nicht drucken (nicht in Codepage 1252)."_cp;
constexpr std::string_view kUnclosedQuote = "Das Anführungszeichen wird nicht geschlossen."_cp;
constexpr std::string_view kTextAfterQuote = "Nach dem schließenden Anführungszeichen folgt weiterer Text."_cp;
constexpr std::string_view kRowTooLong = "Die Zeile ist zu lang."_cp;

}  // namespace

std::string FormatOrderListError(const OrderListError& error) {
  using Kind = OrderListError::Kind;
  std::string where = std::string(kLine) + std::to_string(error.line);
  if (!error.column.empty())
    where += std::string(kColumnOpen) + error.column + std::string(kCloseQuote);
  else if (error.columnNumber > 0)
    where += std::string(kColumnNumber) + std::to_string(error.columnNumber);
  where += ": ";
  const std::string value = std::string(kOpenQuote) + error.value + std::string(kCloseQuote);
  switch (error.kind) {
    case Kind::kNone:
      return {};
    case Kind::kNoHeader:
      return std::string(kNoHeader);
    case Kind::kUnknownColumn:
      return where + std::string(kUnknownColumn);
    case Kind::kDuplicateColumn:
      return where + std::string(kDuplicateColumn);
    case Kind::kUnnamedColumn:
      return where + std::string(kUnnamedColumn);
    case Kind::kTooManyFields:
      return where + std::string(kTooManyFields);
    case Kind::kFormKind:
      return where + value + std::string(kFormKind);
    case Kind::kAmount:
      return where + value + std::string(kAmount);
    case Kind::kAmountAmbiguous:
      return where + value + std::string(kAmountAmbiguous);
    case Kind::kAmountTooLarge:
      return where + value + std::string(kAmountTooLarge);
    case Kind::kCharacter: {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(error.codePoint));
      return where + std::string(kCharacter) + code + std::string(kCharacterEnd);
    }
    case Kind::kUnclosedQuote:
      return where + std::string(kUnclosedQuote);
    case Kind::kTextAfterQuote:
      return where + std::string(kTextAfterQuote);
    case Kind::kRowTooLong:
      return where + std::string(kRowTooLong);
  }
  return {};
}
