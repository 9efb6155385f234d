#pragma once
// "&Sammeldruck…" of the form window: a shop's order list in the Sammeldruck dialog, where the
// user chooses the rows; then every chosen form, one print job per paper kind. The user sees how
// many forms of which kinds will come, is asked to put in each paper before its job (or to skip
// it), and is told at the end what was printed and what was not.

#include <map>
#include <string>
#include <vector>

#include "cli/journal/print_record.h"
#include "form/form_kind.h"
#include "form/order_list.h"
#include "output/order_list_pages.h"

class QWidget;

namespace app {

// The question before printing (code page 1252 markup): rows, forms in all and forms by kind.
std::string BatchPrintQuestion(const std::string& fileName, const OrderListCount& count);

// The closing message (markup): what was printed, what was skipped and what was not printed
// because the print was cancelled or failed; with a rest, how to print it later.
std::string BatchPrintSummary(const std::vector<std::string>& printed, const std::vector<std::string>& skipped,
                              const std::vector<std::string>& notPrinted = {});

// After a batch print of a profile with "adressbuch=ja": the recipients of the rows that went out
// (read as `rows` says, of the papers in `accepted`) into the address book. Returns the line for
// the closing message (code page 1252); a failure is shown as a warning, names what was not
// stored and gives an empty line. The print stands either way.
std::string KeepBatchRecipients(const std::string& path, FormKind defaultKind, const cli::OrderListRows& rows,
                                const std::map<FormKind, cli::PrintTarget>& accepted);

// What a print of an order list did with each paper kind.
struct BatchPrintOutcome {
  std::vector<FormKind> printed;
  std::vector<FormKind> unprinted;  // skipped, cancelled or failed
  bool restOffered = false;         // the closing message told the user to print the rest later
};

// Prints the rows of `chosen` (ChooseRows of the dialog's check) read as `read`: the question, the
// printer, one job per paper kind. Every paper the spooler took is recorded in the journal.
BatchPrintOutcome PrintOrderRows(QWidget* parent, const std::string& path, const output::OrderListRead& read,
                                 const output::OrderListCheck& chosen);

// The menu command: the file dialog (unless a rest is waiting), then the Sammeldruck dialog.
// Rows without a form kind take `defaultKind` (the form shown in the window). True when
// something was printed.
bool RunBatchPrintCommand(QWidget* parent, FormKind defaultKind);

}  // namespace app
