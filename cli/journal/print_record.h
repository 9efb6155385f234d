#pragma once
// What a form that was printed or written becomes in the journal: one row per form, a parcel's
// voucher a row of its own pointing at the parcel's. The same for the window and the command line.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "form/entry.h"
#include "form/form_kind.h"
#include "form/money.h"
#include "store/journal_row.h"

struct OrderProfile;

namespace cli {

// Where an accepted form went.
struct PrintTarget {
  bool toFile = false;
  std::string output;  // the queue, or the PDF's path (UTF-8)
  int32_t jobId = 0;   // the spooler's job number; 0 for a file
};

// The order list a form came from.
struct OrderOrigin {
  std::string file;  // UTF-8
  int64_t line = 0;
};

// The row of the form of `kind` printed from the entry, with the fee of "data.ini"; for a print that
// stores its address and records the row with it (store::StorePrintedEntry).
store::JournalRow PrintedFormRow(const FormEntry& entry, FormKind kind, int32_t nummer, const PrintTarget& target,
                                 const OrderOrigin* origin, uint32_t parcelLfd);

// Records the form of `kind` printed from the entry; `nummer` is the Nummer of the address that
// was stored (0: none), `parcelLfd` the parcel's row for a voucher. Its Lfd, or 0 when nothing was
// recorded: then `message` says why (code page 1252), or is empty where no journal is kept.
uint32_t RecordPrintedForm(const FormEntry& entry, FormKind kind, int32_t nummer, const PrintTarget& target,
                           const OrderOrigin* origin, uint32_t parcelLfd, std::string& message);

// How the list was read for the output, so that the journal reads the same rows.
struct OrderListRows {
  const OrderProfile* profile = nullptr;  // the rows its filter left out were not output
  std::vector<int64_t> leftOut;           // the lines of the bad rows left out, ascending
};

// Reads the list again and gives every row that was output, with its line. forWhat names the
// purpose in the message when the list cannot be opened again ("für das Journal"). False with
// the reason (code page 1252) when the list cannot be read as before.
bool ForEachSentRow(const std::string& path, FormKind defaultKind, const OrderListRows& rows, std::string_view forWhat,
                    const std::function<void(const FormEntry& entry, int64_t line)>& visit, std::string& message);

// Records every form of an order list that went out: each row's form with the target of its
// paper kind, a parcel's voucher with that of the vouchers. `targetOf` gives null for a paper
// that was not sent (its forms are not recorded). False when a row could not be recorded or the
// list could not be read again: then `message` (code page 1252) says how many forms are missing
// and why.
bool RecordOrderList(const std::string& path, FormKind defaultKind, const OrderListRows& rows,
                     const std::function<const PrintTarget*(FormKind paper)>& targetOf, std::string& message);

}  // namespace cli
