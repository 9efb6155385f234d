#pragma once
// The pages of an order list, checked whole before anything is written: for the window's
// "Sammeldruck" and the command line alike. A progress line goes to standard error when more than
// 100 forms are written and standard error is a terminal.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "form/form_kind.h"
#include "form/order_list.h"
#include "output/failure_message.h"
#include "output/printable_area.h"

struct OrderProfile;

namespace output {

class CPrintJob;

// How a list is read: with its own keys or through a column profile; rows without a form kind
// get `defaultKind`.
struct OrderListRead {
  FormKind defaultKind = Nachnahmebrief;
  const OrderProfile* profile = nullptr;
  bool allowCut = false;  // a text cut in its box is no fault of the row
  PrintableArea area;     // where the device prints: a text the printer's margin takes counts as cut
};

// What the check of a whole list found: every bad row, not only the first.
struct OrderListCheck {
  static constexpr size_t kListed = 100;
  OrderListCount count;  // the good rows (and the rows a profile's filter left out)
  int64_t badRows = 0;
  std::vector<std::string> listed;  // the messages of the first kListed bad rows (code page 1252)
  std::vector<int64_t> badLines;    // the line of every bad row, ascending: the output leaves them out
  // Good rows with an address line that takes its address below 8 points: printed so, but said.
  struct SmallLineRow {
    FormKind paper;        // the form the line is on
    std::string sentence;  // "Zeile 7: Die Zeile „Name“ passt ..." (code page 1252)
  };
  std::vector<SmallLineRow> smallListed;             // the first kListed such lines
  std::array<int64_t, kFormKindCount> smallLines{};  // all of them, by paper
  // False when the file cannot be read past a fault (a quote never closed, ...): its last listed
  // message; the rows after it are unknown, so nothing of the list may be printed.
  bool readToEnd = true;
};

// One row as the check found it, for a preview that shows every row of the list.
struct CheckedRow {
  enum class State : uint8_t { kGood, kFiltered, kBad };
  State state = State::kGood;
  int64_t line = 0;
  FormEntry entry;     // as it will print; for a bad row as far as it was read; empty when filtered
  std::string reason;  // a bad row's message (code page 1252)
};

// Opens the file and reads every row, a text that would be cut on paper counting as a fault unless
// `read.allowCut`. False, with the message, when the list cannot be read at all (file, header,
// profile) or holds neither an order nor a bad row; otherwise true with the bad rows in `check`.
// With `rows`, every row read is also kept there in the order of the file.
bool CheckOrderListRows(const std::string& path, const OrderListRead& read, OrderListCheck& check,
                        FailureMessage& message, std::vector<CheckedRow>* rows = nullptr);
// The column names of the list's header (code page 1252), whatever they are: for mapping them
// to the program's fields. False with the message when the file or its header cannot be read.
bool ReadOrderListHeader(const std::string& path, std::vector<std::string>& header, FailureMessage& message);

// The message for a list with bad rows: the one row's message, or a line with their number
// followed by one line per listed row and the count of the rest.
std::string BadRowsMessage(const OrderListCheck& check);

// Opens the file and reads every row. False with the message of a bad or empty list, or of a row
// with a text that would be cut on paper unless `allowCut`.
bool CheckOrderListFile(const std::string& path, FormKind defaultKind, OrderListCount& count, FailureMessage& message,
                        bool allowCut = false);
// Pages of one paper kind in a document.
struct PaperPages {
  FormKind paper;
  int64_t first;  // 1-based
  int64_t last;
};

// The pages of a list that CheckOrderListFile counted, into the started document of `job`,
// grouped by paper kind in the order of kPaperOrder (rows in list order within a kind; a parcel's
// voucher among the vouchers). The file is read and checked again; a list changed in between
// gives false and a message, and the caller drops the job instead of finishing it.
bool WriteOrderListPages(const std::string& path, FormKind defaultKind, const OrderListCount& count, CPrintJob& job,
                         std::vector<PaperPages>* pages, FailureMessage& message);
// Only the `forms` pages on paper of kind `paper` (a job of its own for the printer).
bool WriteOrderListPaper(const std::string& path, FormKind defaultKind, FormKind paper, int64_t forms, CPrintJob& job,
                         FailureMessage& message);
// The same for a list read as `read` that CheckOrderListRows checked: the rows of its bad lines
// and the rows the profile's filter leaves out are passed over; the papers are those `check.count`
// holds forms of.
bool WriteOrderListPages(const std::string& path, const OrderListRead& read, const OrderListCheck& check,
                         CPrintJob& job, std::vector<PaperPages>* pages, FailureMessage& message);
bool WriteOrderListPaper(const std::string& path, const OrderListRead& read, const OrderListCheck& check,
                         FormKind paper, CPrintJob& job, FailureMessage& message);

}  // namespace output
