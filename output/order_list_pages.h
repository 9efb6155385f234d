#pragma once
// The pages of an order list, checked whole before anything is written: for the window's
// "Sammeldruck" and the command line alike. A progress line goes to standard error when more than
// 100 forms are written and standard error is a terminal.

#include <cstdint>
#include <string>
#include <vector>

#include "form/form_kind.h"
#include "form/order_list.h"
#include "output/failure_message.h"

namespace output {

class CPrintJob;

// Opens the file and reads every row. False with the message of a bad or empty list, or of a row
// with a text that would be cut on paper unless `allowCut`.
bool CheckOrderListFile(const std::string& path, FormKind defaultKind, OrderListCount& count,
                        FailureMessage& message, bool allowCut = false);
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
bool WriteOrderListPaper(const std::string& path, FormKind defaultKind, FormKind paper, int64_t forms,
                         CPrintJob& job, FailureMessage& message);

}  // namespace output
