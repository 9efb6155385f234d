#pragma once
// Forms without a window, many at once or straight to a printer:
//   borvenda --pdf OUT.pdf --batch ORDERS.csv [--form N]
//   borvenda --print [--printer QUEUE] --batch ORDERS.csv [--form N]
//   borvenda --print [--printer QUEUE] [--form N] [--entry FILE]
//   borvenda --pdf OUT.pdf --calibration [--form N]
//   borvenda --print [--printer QUEUE] --calibration [--form N]
// Printing needs no dialog: the named queue, else the default one. An order list is checked whole
// before anything is written or printed; bad input gives exit code kHeadlessBadInput, a German
// message naming line and column, no file and no print job.

#include <string>
#include <vector>

namespace output {

// Whether the arguments ask for one of the forms above (rather than a single PDF or PNG).
bool IsBatchRequest(const std::vector<std::string>& args);

// Needs a QGuiApplication. Returns 0 on success, else kHeadlessBadInput with a German message
// (UTF-8) in `message`. A progress line goes to standard error when more than 100 forms are
// written and standard error is a terminal.
int RunBatchOutput(const std::vector<std::string>& args, std::string& message);

}  // namespace output
