#pragma once
// "&Sammeldruck…" of the form window: every form of a shop's order list, one print job per paper
// kind. The list is checked whole before the printer is asked for; the user sees how many forms
// of which kinds will come, is asked to put in each paper before its job (or to skip it), and
// is told at the end what was printed. A bad list names line and column and prints nothing.

#include <map>
#include <string>
#include <vector>

#include "cli/journal/print_record.h"
#include "form/form_kind.h"
#include "form/order_list.h"

class QWidget;

namespace app {

// The question before printing (code page 1252 markup): rows, forms in all and forms by kind.
std::string BatchPrintQuestion(const std::string& fileName, const OrderListCount& count);

// The closing message (markup): what was printed and what was skipped.
std::string BatchPrintSummary(const std::vector<std::string>& printed, const std::vector<std::string>& skipped);

// After a batch print of a profile with "adressbuch=ja": the recipients of the rows that went out
// (read as `rows` says, of the papers in `accepted`) into the address book. Returns the line for
// the closing message (code page 1252); a failure is shown as a warning, names what was not
// stored and gives an empty line. The print stands either way.
std::string KeepBatchRecipients(const std::string& path, FormKind defaultKind, const cli::OrderListRows& rows,
                                const std::map<FormKind, cli::PrintTarget>& accepted);

// Rows without a "formular" column take `defaultKind` (the form shown in the window). True when
// the job was printed.
bool RunBatchPrintCommand(QWidget* parent, FormKind defaultKind);

}  // namespace app
