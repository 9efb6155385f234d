#pragma once
// A shop's order list: a CSV file with one cash-on-delivery consignment per row. The header line
// names the columns with the keys of the entry file ("name", "name2", "strasse", "stadt", "land",
// "verwendung", "verwendung2", "betrag") and "formular" for a row's own form kind; any order, any
// subset, letter case ignored. The separator (";" or ",") is the one the header uses. The file is
// UTF-8 (always so with a byte-order mark) or code page 1252, one of them throughout.
//
// Reading is strict: a money form must never carry a misread value, so anything doubtful stops
// the whole list with the line and the column named.

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "form/entry.h"
#include "form/form_kind.h"
#include "form/money.h"
#include "settings/regular_file_stream.h"
#include "text/nearest_letter.h"

struct OrderProfile;

struct OrderListError {
  enum class Kind {
    kNone,
    kNoHeader,  // the file holds no header line
    kUnknownColumn,
    kDuplicateColumn,
    kUnnamedColumn,
    kTooManyFields,    // a row has more fields than the header
    kFormKind,         // "formular" is not 0..4
    kAmount,           // "betrag" is not written as money
    kAmountAmbiguous,  // "betrag" reads two ways ("1.234")
    kAmountTooLarge,
    kCharacter,  // a character code page 1252 cannot hold
    kUnclosedQuote,
    kTextAfterQuote,
    kRowTooLong,
    kBareCr,         // a lone CR outside quotes in a file of LF lines
    kBadUtf8,        // a byte that is not UTF-8 in a file with the UTF-8 byte-order mark
    kMixedEncoding,  // UTF-8 and code page 1252 lines in one file; `otherLine` is the first of the other
    kUtf16,
    kUtf32,
    kAmountMissing,           // a cash-on-delivery form without an amount (or 0)
    kAmountBeyondBoxes,       // amount (plus the fee where the form prints it) beyond the amount boxes
    kTextTooLong,             // a text longer than the window's edit and the stored address take
    kProfileUnknownColumn,    // a profile names a column the header lacks; `key` is its key
    kProfileDuplicateColumn,  // a profile names a column the header has twice
  };
  Kind kind = Kind::kNone;
  int64_t line = 0;         // line of the file, the header being line 1
  size_t columnNumber = 0;  // 1-based; 0 when the error concerns no column
  std::string column;       // the column's name as the header writes it (code page 1252)
  std::string value;        // the refused value (code page 1252)
  Cents fee = 0;            // for kAmountBeyondBoxes: the fee added on this form
  int maxChars = 0;         // for kTextTooLong: the most characters the column takes
  char32_t codePoint = 0;   // for kCharacter
  int64_t otherLine = 0;    // for kMixedEncoding
  bool otherIsUtf8 = false;
  std::string key;  // for the profile's kinds: the profile key, and the header's names in `value`
};

// Whether the error concerns one row only, so that the rows after it can still be read: not so
// for the header, the encoding, or a quote or line the file's structure cannot get past.
bool IsRowError(const OrderListError& error);

// One German sentence (code page 1252) naming the line as "Zeile N" and the column by its name.
std::string FormatOrderListError(const OrderListError& error);

// Forms a row puts on paper: a parcel form is followed by its collection voucher.
inline int32_t FormsPerOrder(FormKind kind) { return kind == Nachnahmepaket ? 2 : 1; }
// Every form but the normal parcel collects money and needs an amount.
inline bool NeedsAmount(FormKind kind) { return kind != NormalesPaket; }

class OrderList {
 public:
  // Rows without a "formular" value get `defaultKind`. The stream must be seekable: the encoding
  // is decided from the whole file before the first row is read. `fee` is the transfer fee that
  // forms with a box for amount plus fee add to the amount; every amount must fit the boxes.
  OrderList(std::istream& in, FormKind defaultKind, Cents fee = 0);
  // Read through a column profile instead of the program's own keys: the header may name any
  // columns; rows the profile's filter leaves out come as kFiltered.
  OrderList(std::istream& in, FormKind defaultKind, Cents fee, const OrderProfile* profile);
  ~OrderList();
  OrderList(const OrderList&) = delete;
  OrderList& operator=(const OrderList&) = delete;

  // Decides encoding and separator and reads the header. False with `error` set.
  bool Start(OrderListError& error);

  enum class Row { kEntry, kEnd, kError, kFiltered };
  // The next row that is not empty: texts, amount and form kind set in `entry` (everything else
  // left as it is). Line breaks inside a field become one blank each, since every box prints a
  // single line.
  Row Next(FormEntry& entry, OrderListError& error);
  // The line on which the row last returned starts.
  int64_t RowLine() const { return rowLine_; }
  bool IsUtf8() const { return utf8_; }
  // The letters of the rows read so far that the code page lacks and that were replaced by their
  // nearest letters (text/nearest_letter); any other such character stops the list.
  const text::LetterReplacements& Replacements() const { return replaced_; }
  char Separator() const { return separator_; }
  // The header's column names as written (trimmed, code page 1252) once Start has read them; with
  // the program's own keys only up to a column Start refused.
  const std::vector<std::string>& Header() const;

 private:
  class Impl;
  Row NextThroughProfile(FormEntry& entry, OrderListError& error);
  std::istream& in_;
  FormKind defaultKind_;
  Cents fee_;
  const OrderProfile* profile_ = nullptr;
  bool utf8_ = true;
  char separator_ = ';';
  int64_t rowLine_ = 0;
  text::LetterReplacements replaced_;
  std::unique_ptr<Impl> impl_;
};

struct OrderListCount {
  int64_t rows = 0;
  int64_t forms = 0;
  int64_t filtered = 0;  // rows a profile's filter left out
  // Forms by kind, the vouchers that follow parcel forms under kind 2.
  int64_t formsOfKind[kFormKindCount] = {};
  // Letters replaced by their nearest ones, for the report.
  text::LetterReplacements replaced;
};

// The validating pass: every row read and checked, nothing kept. False with the first error.
bool CheckOrderList(std::istream& in, FormKind defaultKind, OrderListCount& count, OrderListError& error,
                    Cents fee = 0);

// Opening the file: only a regular file, and not beyond a size no real order list reaches.
enum class OrderFile { kOk, kCannotRead, kNotRegular, kTooLarge };
inline constexpr uint64_t kMaxOrderListBytes = 512ull * 1024 * 1024;
OrderFile OpenOrderListFile(const std::string& path, settings::RegularFileStream& file);
