#pragma once
// "&Sammeldruck…" of the form window: every form of a shop's order list, one print job per paper
// kind. The list is checked whole before the printer is asked for; the user sees how many forms
// of which kinds will come, is asked to put in each paper before its job (or to skip it), and
// is told at the end what was printed. A bad list names line and column and prints nothing.

#include <string>
#include <vector>

#include "form/form_kind.h"
#include "form/order_list.h"

class QWidget;

namespace app {

// The question before printing (code page 1252 markup): rows, forms in all and forms by kind.
std::string BatchPrintQuestion(const std::string& fileName, const OrderListCount& count);

// The closing message (markup): what was printed and what was skipped.
std::string BatchPrintSummary(const std::vector<std::string>& printed, const std::vector<std::string>& skipped);

// Rows without a "formular" column take `defaultKind` (the form shown in the window). True when
// the job was printed.
bool RunBatchPrintCommand(QWidget* parent, FormKind defaultKind);

}  // namespace app
