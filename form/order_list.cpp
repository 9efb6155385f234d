/*
 * Reads a CSV order list into FormEntry values and turns failures into German messages. Start must
 * succeed first. It checks the file's encoding, picks the separator from the header line, and
 * builds the reader kept in Impl. It then maps header names to fixed columns, or binds a shop
 * profile. Next then returns one row per call. Without a profile it fills the entry column by
 * column; with one, NextThroughProfile decodes, filters and expands templates. Both report through
 * OrderListError, which FormatOrderListError renders. CheckOrderList runs a whole pass only to
 * count rows and forms.
 */
#include "form/order_list.h"

#include <cstdio>
#include <vector>

#include "form/money_fee.h"
#include "form/order_profile.h"
#include "form/written_amount.h"
#include "text/char_class.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/csv_reader.h"
#include "text/utf8_detect.h"

using namespace text::literals;

namespace {

// kColumnCount doubles as "no fixed column", the mark every profile-mode header field gets.
enum Column { kName, kName2, kStrasse, kStadt, kLand, kVerwendung, kVerwendung2, kBetrag, kFormular, kColumnCount };

constexpr const char* kColumnNames[kColumnCount] = {"name",       "name2",       "strasse", "stadt",   "land",
                                                    "verwendung", "verwendung2", "betrag",  "formular"};

std::string Trimmed(const std::string& s) { return std::string(text::TrimBlanks(s)); }

}  // namespace

// Created by Start, so Next and Header depend on Start having run. The reader reads the caller's
// stream buffer directly, sharing its position with in_.
class OrderList::Impl {
 public:
  Impl(std::streambuf& buffer, char separator) : reader(buffer, separator) {}
  text::CsvReader reader;
  // Its size is the number of header fields in both modes, which is the bound Next uses for too
  // many fields.
  std::vector<int> columns;        // field position -> Column
  std::vector<std::string> names;  // field position -> name as written
  std::string decoded;             // reused for every field
  BoundProfile profile;
  std::vector<std::string> row;  // with a profile: the row's fields in code page 1252
};

OrderList::OrderList(std::istream& in, FormKind defaultKind, Cents fee)
    : in_(in), defaultKind_(defaultKind), fee_(fee) {}

OrderList::OrderList(std::istream& in, FormKind defaultKind, Cents fee, const OrderProfile* profile)
    : in_(in), defaultKind_(defaultKind), fee_(fee), profile_(profile) {}

OrderList::~OrderList() = default;

bool IsRowError(const OrderListError& error) {
  using Kind = OrderListError::Kind;
  switch (error.kind) {
    case Kind::kTooManyFields:
    case Kind::kFormKind:
    case Kind::kAmount:
    case Kind::kAmountAmbiguous:
    case Kind::kAmountTooLarge:
    case Kind::kCharacter:
    case Kind::kAmountMissing:
    case Kind::kTextTooLong:
    case Kind::kAmountBeyondBoxes:
      return error.line > 1;
    default:
      return false;
  }
}

bool OrderList::Start(OrderListError& error) {
  error = OrderListError{};
  // Detection reads ahead in the stream, so the position and flags are restored below before any
  // field is read.
  const text::FileEncoding encoding = text::DetectFileEncoding(in_);
  using Enc = text::FileEncoding::Kind;
  switch (encoding.kind) {
    case Enc::kUtf8:
    case Enc::kCp1252:
      break;
    case Enc::kBadUtf8:
      error.kind = OrderListError::Kind::kBadUtf8;
      error.line = encoding.line;
      return false;
    case Enc::kMixed:
      error.kind = OrderListError::Kind::kMixedEncoding;
      error.line = encoding.line;
      error.otherLine = encoding.firstLine;
      error.otherIsUtf8 = encoding.firstIsUtf8;
      return false;
    case Enc::kUtf16:
    case Enc::kUtf32:
      error.kind = encoding.kind == Enc::kUtf16 ? OrderListError::Kind::kUtf16 : OrderListError::Kind::kUtf32;
      error.line = 1;
      return false;
  }
  utf8_ = encoding.kind == Enc::kUtf8;

  // The byte-order mark belongs to no field; the separator is the one the header line uses.
  const std::streamoff start = encoding.bom ? 3 : 0;
  // Detection may leave eof or fail set, and seekg would do nothing while they stand.
  in_.clear();
  in_.seekg(start);
  // Only the first line counts, and only as far as a row may reach.
  separator_ = ',';
  // A semicolon anywhere before the first line end chooses ';', even after commas: "name,betrag;x"
  // reads with ';'.
  for (size_t n = 0; n < text::CsvReader::kMaxRecordBytes; ++n) {
    const int c = in_.get();
    if (c == std::char_traits<char>::eof() || c == '\n' || c == '\r') break;
    if (c == ';') {
      separator_ = ';';
      break;
    }
  }
  // The scan consumed bytes, so the stream is rewound to the header's start again.
  in_.clear();
  in_.seekg(start);

  impl_ = std::make_unique<Impl>(*in_.rdbuf(), separator_);
  // A file whose lines end in LF alone tells the reader so; a lone CR there is then reported as
  // kBareCr.
  if (encoding.lfLines) impl_->reader.SetLineEnd(text::CsvReader::LineEnd::kLf);
  error.line = 1;
  const text::CsvReader::Result result = impl_->reader.Next();
  if (result == text::CsvReader::Result::kEnd) {
    error.kind = OrderListError::Kind::kNoHeader;
    return false;
  }
  // Only a sink for the call below; Start returns no entry.
  FormEntry unused;
  if (result == text::CsvReader::Result::kError) {
    // Report it like a row's failure: the header's own names are not known yet.
    Next(unused, error);
    return false;
  }
  const text::CsvReader& r = impl_->reader;
  // With a profile, the header names are only recorded, and Bind matches the profile's column
  // names against them. On failure, every header name is joined with ", " into error.value for the
  // message.
  if (profile_) {
    for (size_t i = 0; i < r.FieldCount(); ++i) {
      std::string name = Trimmed(r.Field(i));
      impl_->names.push_back(utf8_ ? text::FromUtf8Lossy(name) : name);
      // A placeholder per field keeps columns as long as the header, which the too-many-fields
      // check in Next relies on.
      impl_->columns.push_back(kColumnCount);
    }
    std::string column, key;
    const BoundProfile::Problem problem = impl_->profile.Bind(*profile_, impl_->names, column, key);
    if (problem == BoundProfile::Problem::kNone) {
      error = OrderListError{};
      return true;
    }
    error.kind = problem == BoundProfile::Problem::kUnknownColumn ? OrderListError::Kind::kProfileUnknownColumn
                                                                  : OrderListError::Kind::kProfileDuplicateColumn;
    error.column = column;
    error.key = key;
    for (const std::string& name : impl_->names) error.value += (error.value.empty() ? "" : ", ") + name;
    return false;
  }
  // Each name is trimmed, decoded and matched without regard to case. The position and name go
  // into error first, so any of the three refusals below carries them.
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
    // Duplicates are refused, so at most nine columns are ever stored and this scan stays short.
    for (int seen : impl_->columns) {
      if (seen == column) {
        error.kind = OrderListError::Kind::kDuplicateColumn;
        return false;
      }
    }
    impl_->columns.push_back(column);
    impl_->names.push_back(std::move(name));
  }
  // Clears the columnNumber and column left by the last loop pass, so success returns an empty
  // error.
  error = OrderListError{};
  return true;
}

OrderList::Row OrderList::Next(FormEntry& entry, OrderListError& error) {
  using Kind = OrderListError::Kind;
  text::CsvReader& r = impl_->reader;
  // Resets error, numbers the field from 1, and names it only when the header has a name at that
  // position.
  auto fail = [&](Kind kind, int64_t line, size_t field) {
    error = OrderListError{};
    error.kind = kind;
    error.line = line;
    error.columnNumber = field + 1;
    error.column = field < impl_->names.size() ? impl_->names[field] : std::string();
    return Row::kError;
  };

  // Rows whose fields are all empty, such as blank lines or a line of separators, are skipped
  // rather than reported.
  for (;;) {
    const text::CsvReader::Result result = r.Next();
    if (result == text::CsvReader::Result::kEnd) return Row::kEnd;
    if (result == text::CsvReader::Result::kError) {
      // Any reader error other than the three named ones is reported as a row too long.
      const Kind kind = r.GetError() == text::CsvReader::Error::kUnclosedQuote    ? Kind::kUnclosedQuote
                        : r.GetError() == text::CsvReader::Error::kTextAfterQuote ? Kind::kTextAfterQuote
                        : r.GetError() == text::CsvReader::Error::kBareCr         ? Kind::kBareCr
                                                                                  : Kind::kRowTooLong;
      fail(kind, r.ErrorLine(), r.ErrorField());
      // These two concern the whole line, so no column is named.
      if (kind == Kind::kRowTooLong || kind == Kind::kBareCr) error.columnNumber = 0, error.column.clear();
      return Row::kError;
    }
    bool empty = true;
    for (size_t i = 0; i < r.FieldCount() && empty; ++i) empty = r.Field(i).empty();
    if (empty) continue;
    rowLine_ = r.RecordLine();
    // Fewer fields than the header are allowed; more are not. With three header names and a
    // five-field row, the error names field 4 and shows "5".
    if (r.FieldCount() > impl_->columns.size()) {
      const size_t extra = impl_->columns.size();
      fail(Kind::kTooManyFields, r.FieldLine(extra), extra);
      error.value = std::to_string(r.FieldCount());
      return Row::kError;
    }
    if (profile_) return NextThroughProfile(entry, error);

    // Betrag and formular have no text target and are handled in the branches below.
    std::string* texts[kColumnCount] = {&entry.name,        &entry.name2, &entry.strasse,
                                        &entry.stadt,       &entry.land,  &entry.verwendung,
                                        &entry.verwendung2, nullptr,      nullptr};
    constexpr int kMaxChars[kColumnCount] = {kAddressLineChars,
                                             kAddressLineChars,
                                             kAddressLineChars,
                                             kAddressLineChars,
                                             kLandChars,
                                             kPurposeChars,
                                             kPurposeChars,
                                             0,
                                             0};
    // The entry may be reused across calls, so a column this row lacks must not keep the last
    // row's text.
    for (int c = 0; c < kColumnCount; ++c)
      if (texts[c]) texts[c]->clear();
    entry.betrag = 0;
    entry.formKind = defaultKind_;

    for (size_t i = 0; i < r.FieldCount(); ++i) {
      std::string& value = impl_->decoded;
      if (utf8_) {
        char32_t refused = 0;
        // Letters the converter substitutes are added to replaced_; a code point with no
        // substitute fails the row and is reported.
        if (!text::ConvertToCp1252(r.Field(i), value, &replaced_, refused)) {
          fail(Kind::kCharacter, r.FieldLine(i), i);
          error.codePoint = refused;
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
        // The window takes no more, and the stored address would keep only the first part.
        if (static_cast<int>(target->size()) > kMaxChars[column]) {
          fail(Kind::kTextTooLong, r.FieldLine(i), i);
          error.value = *target;
          error.maxChars = kMaxChars[column];
          return Row::kError;
        }
      } else if (column == kBetrag) {
        // A blank amount leaves 0; whether the form needs one is decided after the loop.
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
        // Exactly one digit is accepted, so "3" gives kind 3 while "03" or " 3x" is refused.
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
    // Finds where betrag sits in the header; it stays at columns.size() when the header has no
    // such column.
    size_t field = impl_->columns.size();
    for (size_t i = 0; i < impl_->columns.size(); ++i)
      if (impl_->columns[i] == kBetrag) field = i;
    // A positive amount already exists only when the betrag column was read, so field points at a
    // field of this row. The raw field, decoded for display, goes into the message rather than the
    // converted text.
    if (entry.betrag > 0 && !AmountFits(entry.formKind, entry.betrag, fee_)) {
      fail(Kind::kAmountBeyondBoxes, r.FieldLine(field), field);
      error.value = r.Field(field);
      if (utf8_) error.value = text::FromUtf8Lossy(error.value);
      error.fee = FeeOnForm(entry.formKind, fee_);
      return Row::kError;
    }
    if (NeedsAmount(entry.formKind) && entry.betrag <= 0) {
      // A short row may not reach the betrag field, so the row's own line is used. Without a
      // betrag column, the column is named "betrag" so the message still says which one.
      fail(Kind::kAmountMissing, field < r.FieldCount() ? r.FieldLine(field) : rowLine_, field);
      if (field == impl_->columns.size()) error.column = kColumnNames[kBetrag];
      return Row::kError;
    }
    return Row::kEntry;
  }
}

// A row of a shop's own columns: every field decoded, the filter asked, the program's fields made
// from their templates and then checked as the list's own keys are.
const std::vector<std::string>& OrderList::Header() const {
  // Empty until Start has created Impl.
  static const std::vector<std::string> kNone;
  return impl_ ? impl_->names : kNone;
}

OrderList::Row OrderList::NextThroughProfile(FormEntry& entry, OrderListError& error) {
  using Kind = OrderListError::Kind;
  const text::CsvReader& r = impl_->reader;
  const BoundProfile& profile = impl_->profile;
  std::vector<std::string>& row = impl_->row;
  // The row buffer is reused between calls and resized to this row's field count.
  row.resize(r.FieldCount());
  // A character the code page lacks counts only in a column the profile reads, and only when
  // the filter keeps the row.
  size_t refusedField = r.FieldCount();
  char32_t refusedCode = 0;
  // Letters replaced in a row the filter leaves out are none of the report's business.
  text::LetterReplacements rowReplaced;
  // Code page 1252 fields pass as they stand. In a UTF-8 file, columns the profile does not use
  // are left empty, and a refused field is decoded lossily so the filter can still read it.
  for (size_t i = 0; i < r.FieldCount(); ++i) {
    std::string& value = row[i];
    if (!utf8_) {
      value = r.Field(i);
    } else if (!profile.UsesColumn(i)) {
      value.clear();
    } else {
      char32_t refused = 0;
      if (!text::ConvertToCp1252(r.Field(i), value, &rowReplaced, refused)) {
        if (refusedField == r.FieldCount()) refusedField = i, refusedCode = refused;
        value = text::FromUtf8Lossy(r.Field(i));
      }
    }
    // Line breaks become one blank each, as in Next, so templates and the filter see single-line
    // text.
    if (value.find_first_of("\r\n") != std::string::npos) {
      std::string flat;
      for (size_t k = 0; k < value.size(); ++k) {
        const char ch = value[k];
        if (ch == '\r' || ch == '\n') {
          flat += ' ';
          if (ch == '\r' && k + 1 < value.size() && value[k + 1] == '\n') ++k;
        } else {
          flat += ch;
        }
      }
      value = std::move(flat);
    }
  }
  // The filter runs before any error is raised, so a dropped row can fail on nothing. Its
  // replacements reach the count only when it is kept.
  if (!profile.Keeps(row)) return Row::kFiltered;
  replaced_.Merge(rowReplaced);

  // The line is the row's own unless the field comes from exactly one column. Then that column's
  // number, name and line are reported; otherwise the profile key stands in for the column.
  auto fail = [&](Kind kind, ProfileField field, const std::string& value) {
    error = OrderListError{};
    error.kind = kind;
    error.line = rowLine_;
    const int column = profile.SingleColumn(field);
    if (column >= 0) {
      error.columnNumber = static_cast<size_t>(column) + 1;
      error.column = impl_->names[column];
      if (static_cast<size_t>(column) < r.FieldCount()) error.line = r.FieldLine(column);
    } else {
      error.column = std::string(ProfileFieldKey(field));
    }
    error.value = value;
    return Row::kError;
  };
  // Reported only now that the filter has kept the row, with the first refused field's place and
  // code point.
  if (refusedField < r.FieldCount()) {
    error = OrderListError{};
    error.kind = Kind::kCharacter;
    error.line = r.FieldLine(refusedField);
    error.columnNumber = refusedField + 1;
    error.column = impl_->names[refusedField];
    error.codePoint = refusedCode;
    return Row::kError;
  }

  profile.Expand(ProfileField::kName, row, entry.name);
  profile.Expand(ProfileField::kName2, row, entry.name2);
  profile.Expand(ProfileField::kStrasse, row, entry.strasse);
  profile.Expand(ProfileField::kStadt, row, entry.stadt);
  profile.Expand(ProfileField::kLand, row, entry.land);
  profile.Expand(ProfileField::kVerwendung, row, entry.verwendung);
  profile.Expand(ProfileField::kVerwendung2, row, entry.verwendung2);
  // The same limits as the list's own keys: a joined template may well exceed them.
  const struct {
    ProfileField field;
    const std::string& text;
    int maxChars;
  } limits[] = {{ProfileField::kName, entry.name, kAddressLineChars},
                {ProfileField::kName2, entry.name2, kAddressLineChars},
                {ProfileField::kStrasse, entry.strasse, kAddressLineChars},
                {ProfileField::kStadt, entry.stadt, kAddressLineChars},
                {ProfileField::kLand, entry.land, kLandChars},
                {ProfileField::kVerwendung, entry.verwendung, kPurposeChars},
                {ProfileField::kVerwendung2, entry.verwendung2, kPurposeChars}};
  // Templates can join several columns, so each expanded text is checked against the same limits
  // as a fixed column.
  for (const auto& limit : limits) {
    if (static_cast<int>(limit.text.size()) > limit.maxChars) {
      fail(Kind::kTextTooLong, limit.field, limit.text);
      error.maxChars = limit.maxChars;
      return Row::kError;
    }
  }

  std::string& value = impl_->decoded;
  entry.formKind = defaultKind_;
  // A mapped formular field wins, and an empty result keeps the default kind. Otherwise an inland
  // or abroad kind, when configured, is chosen by the expanded country. A missing choice falls
  // back to the default.
  if (profile.Maps(ProfileField::kFormular)) {
    profile.Expand(ProfileField::kFormular, row, value);
    if (!value.empty()) {
      if (value.size() != 1 || !IsValidFormKind(value[0] - '0'))
        return fail(Kind::kFormKind, ProfileField::kFormular, value);
      entry.formKind = static_cast<FormKind>(value[0] - '0');
    }
  } else if (profile.Profile().inland || profile.Profile().abroad) {
    const std::optional<FormKind> byCountry =
        IsInlandCountry(entry.land) ? profile.Profile().inland : profile.Profile().abroad;
    entry.formKind = byCountry.value_or(defaultKind_);
  }

  entry.betrag = 0;
  // An empty expansion leaves the amount at 0, to be judged by the form's need below.
  profile.Expand(ProfileField::kBetrag, row, value);
  if (!value.empty()) {
    Cents cents = 0;
    const WrittenAmount parsed = ParseWrittenAmount(value, cents);
    if (parsed != WrittenAmount::kOk)
      return fail(parsed == WrittenAmount::kAmbiguous  ? Kind::kAmountAmbiguous
                  : parsed == WrittenAmount::kTooLarge ? Kind::kAmountTooLarge
                                                       : Kind::kAmount,
                  ProfileField::kBetrag, value);
    entry.betrag = cents;
  }
  if (entry.betrag > 0 && !AmountFits(entry.formKind, entry.betrag, fee_)) {
    fail(Kind::kAmountBeyondBoxes, ProfileField::kBetrag, value);
    error.fee = FeeOnForm(entry.formKind, fee_);
    return Row::kError;
  }
  if (NeedsAmount(entry.formKind) && entry.betrag <= 0) {
    fail(Kind::kAmountMissing, ProfileField::kBetrag, value);
    // The missing-amount message shows no value.
    error.value.clear();
    return Row::kError;
  }
  return Row::kEntry;
}

// Runs without a profile and counts every entry read. A Nachnahmepaket also counts one
// Inkassobeleg among the forms of each kind. Replacements are copied only when the whole file
// passes.
bool CheckOrderList(std::istream& in, FormKind defaultKind, OrderListCount& count, OrderListError& error, Cents fee) {
  count = OrderListCount{};
  OrderList list(in, defaultKind, fee);
  if (!list.Start(error)) return false;
  FormEntry entry;
  for (;;) {
    switch (list.Next(entry, error)) {
      case OrderList::Row::kEnd:
        count.replaced = list.Replacements();
        return true;
      case OrderList::Row::kError:
        return false;
      case OrderList::Row::kFiltered:
        ++count.filtered;
        break;
      case OrderList::Row::kEntry:
        ++count.rows;
        count.forms += FormsPerOrder(entry.formKind);
        ++count.formsOfKind[entry.formKind];
        if (entry.formKind == Nachnahmepaket) ++count.formsOfKind[Inkassobeleg];
        break;
    }
  }
}

// The size limit is checked on the opened file, which is closed again when it is too large.
OrderFile OpenOrderListFile(const std::string& path, settings::RegularFileStream& file) {
  const settings::OpenedFile opened = file.Open(path);
  switch (opened.status) {
    case settings::OpenStatus::kOpened:
      break;
    case settings::OpenStatus::kNotRegular:
      return OrderFile::kNotRegular;  // a FIFO or a device would block or never end
    case settings::OpenStatus::kMissing:
    case settings::OpenStatus::kFailed:
      return OrderFile::kCannotRead;
  }
  if (opened.size > kMaxOrderListBytes) {
    file.Close();
    return OrderFile::kTooLarge;
  }
  return OrderFile::kOk;
}

namespace {

// Message pieces as named constants: clang 14 crashes on a _cp literal inside the initializer of a
// local std::string.
constexpr std::string_view kLine = "Zeile "_cp;
// Paired with kCloseQuote, this puts the column name in German quotation marks.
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
constexpr std::string_view kBareCr =
    "Die Zeile enthält ein einzelnes Wagenrücklaufzeichen (CR) außerhalb von Anführungszeichen; die übrigen "
    "Zeilen enden mit LF."_cp;
constexpr std::string_view kBadUtf8 =
    "Die Zeile ist kein gültiges UTF-8, obwohl die Datei mit der UTF-8-Kennung (BOM) beginnt."_cp;
constexpr std::string_view kMixedCp1252 = "Die Zeile ist in Codepage 1252 (ANSI) geschrieben, Zeile "_cp;
constexpr std::string_view kMixedUtf8 = "Die Zeile ist in UTF-8 geschrieben, Zeile "_cp;
constexpr std::string_view kMixedTailUtf8 = " aber in UTF-8. Bitte die ganze Datei in einer Kodierung speichern."_cp;
constexpr std::string_view kMixedTailCp1252 =
    " aber in Codepage 1252 (ANSI). Bitte die ganze Datei in einer Kodierung speichern."_cp;
constexpr std::string_view kUtf16 =
    "Die Auftragsliste ist in UTF-16 gespeichert. Bitte als UTF-8 oder Codepage 1252 (ANSI) speichern."_cp;
constexpr std::string_view kUtf32 =
    "Die Auftragsliste ist in UTF-32 gespeichert. Bitte als UTF-8 oder Codepage 1252 (ANSI) speichern."_cp;
constexpr std::string_view kAmountMissing =
    "Der Betrag fehlt oder ist 0; dieses Formular braucht einen Betrag (nur das normale Paket, Formularart 3, "
    "kommt ohne aus)."_cp;

constexpr std::string_view kProfileUnknownColumn = "Unbekannte Spalte "_cp;
constexpr std::string_view kProfileDuplicateColumn = "Die Spalte "_cp;
constexpr std::string_view kProfileDuplicateTail = " steht zweimal in der Kopfzeile"_cp;
constexpr std::string_view kProfileKey = " (im Profil unter "_cp;
constexpr std::string_view kProfileHeader = "). Die Kopfzeile hat die Spalten: "_cp;

constexpr std::string_view kBeyondBoxes = " passt nicht in die Betragsfelder des Formulars (höchstens "_cp;
constexpr std::string_view kBeyondBoxesFee = " passt mit der Gebühr von "_cp;
constexpr std::string_view kBeyondBoxesFeeTail = " nicht in die Betragsfelder des Formulars (höchstens "_cp;

// Text from the file goes into a message: control characters (ESC, NUL, line breaks) are shown
// as \xNN, so they can neither cut the message nor reach a terminal.
std::string Shown(const std::string& s) {
  // Also the five bytes code page 1252 leaves undefined.
  return text::ShowBytesAsHex(s, [](unsigned char c) {
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are shown as hex along with control characters.
    return text::IsControl(c) || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
  });
}

}  // namespace

// Most messages start with "Zeile N, Spalte „name“: ", or with a column number when no name is
// known. A header that is missing and a UTF-16 or UTF-32 file describe the whole file and have no
// such prefix.
std::string FormatOrderListError(const OrderListError& error) {
  using Kind = OrderListError::Kind;
  std::string where = std::string(kLine) + std::to_string(error.line);
  if (!error.column.empty())
    where += std::string(kColumnOpen) + Shown(error.column) + std::string(kCloseQuote);
  else if (error.columnNumber > 0)
    where += std::string(kColumnNumber) + std::to_string(error.columnNumber);
  where += ": ";
  const std::string value = std::string(kOpenQuote) + Shown(error.value) + std::string(kCloseQuote);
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
      // 16 bytes hold "U+" and up to eight hex digits; for example, 0x1F600 prints "U+1F600".
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(error.codePoint));
      return where + std::string(kCharacter) + code + std::string(kCharacterEnd);
    }
    case Kind::kUnclosedQuote:
      return where + std::string(kUnclosedQuote);
    case Kind::kTextAfterQuote:
      return where + std::string(kTextAfterQuote);
    case Kind::kRowTooLong:
      return where + std::string(kRowTooLong);
    case Kind::kBareCr:
      return where + std::string(kBareCr);
    case Kind::kBadUtf8:
      return where + std::string(kBadUtf8);
    case Kind::kMixedEncoding:
      // The line that failed is in the encoding opposite to the first line. If the first line was
      // UTF-8, the message reads "this line is code page 1252, line <firstLine> but UTF-8".
      return where + std::string(error.otherIsUtf8 ? kMixedCp1252 : kMixedUtf8) + std::to_string(error.otherLine) +
             std::string(error.otherIsUtf8 ? kMixedTailUtf8 : kMixedTailCp1252);
    case Kind::kUtf16:
      return std::string(kUtf16);
    case Kind::kUtf32:
      return std::string(kUtf32);
    case Kind::kAmountMissing:
      return where + std::string(kAmountMissing);
    case Kind::kTextTooLong:
      // A whole over-long field would drown the message: its start names it well enough.
      return where + std::string(kOpenQuote) + Shown(error.value.substr(0, 50)) +
             (error.value.size() > 50 ? std::string("…"_cp) : std::string()) + std::string(kCloseQuote) + " hat " +
             std::to_string(error.value.size()) + std::string(" Zeichen; in diese Spalte passen höchstens "_cp) +
             std::to_string(error.maxChars) +
             std::string(", so viele, wie das Feld im Programmfenster und die gespeicherte Adresse fassen."_cp);
    // Profile binding fails on the header, so no column prefix is built. The message names the
    // column and its profile key and lists the header's names.
    case Kind::kProfileUnknownColumn:
    case Kind::kProfileDuplicateColumn:
      return std::string(kLine) + std::to_string(error.line) + ": " +
             std::string(error.kind == Kind::kProfileUnknownColumn ? kProfileUnknownColumn : kProfileDuplicateColumn) +
             std::string(kOpenQuote) + Shown(error.column) + std::string(kCloseQuote) +
             (error.kind == Kind::kProfileDuplicateColumn ? std::string(kProfileDuplicateTail) : std::string()) +
             std::string(kProfileKey) + Shown(error.key) + std::string(kProfileHeader) + Shown(error.value) + ".";
    // With a fee on the form, the message says the amount does not fit together with that fee.
    // Either way, it ends with the largest amount, FormatMoney(999999), "9.999,99 €".
    case Kind::kAmountBeyondBoxes:
      return where + value +
             (error.fee > 0 ? std::string(kBeyondBoxesFee) + FormatMoney(error.fee) + std::string(kBeyondBoxesFeeTail)
                            : std::string(kBeyondBoxes)) +
             FormatMoney(MaxFormAmount()) + ").";
  }
  // Reached only for a kind the switch does not list.
  return {};
}
