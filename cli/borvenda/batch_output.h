#pragma once
// Forms without a window, many at once or straight to a printer:
//   borvenda --pdf OUT.pdf --batch ORDERS.csv [--form N] [--profil NAME] [--nur-formular N] [--skip-bad]
//   borvenda --print [--printer QUEUE] --batch ORDERS.csv [--form N] [--profil NAME] [--nur-formular N]
//            [--skip-bad]
//   borvenda --print [--printer QUEUE] [--form N] [--entry FILE]
//   borvenda --pdf OUT.pdf --calibration [--form N]
//   borvenda --print [--printer QUEUE] --calibration [--form N]
// A form whose text would be cut in its box even at the smallest size is refused (naming the row
// and column) unless --allow-cut is given; so is bank data that fails its check, or is missing on
// a form that prints it, unless --bank-ungeprueft is given.
// Printing needs no dialog: the named queue, else the default one. An order list is checked whole
// before anything is written or printed; bad input gives exit code kHeadlessBadInput, a German
// message naming line and column (every bad row, the first 100 by name), no file and no print job;
// with --skip-bad the good rows are output, the bad ones named, and the exit code is
// kHeadlessRowsLeftOut. --profil reads the list's columns through a profile of daten/profile.ini;
// --nur-formular outputs only the forms of one paper kind.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/borvenda/headless_output.h"
#include "cli/journal/print_record.h"
#include "form/form_kind.h"

namespace cli {

// The modes above, as the command line asks for them.
struct BatchRequest {
  std::optional<std::string> pdfPath;  // else printing
  bool print = false;
  std::optional<std::string> queue;
  std::optional<std::string> batchPath;
  std::optional<std::string> entryPath;
  bool calibration = false;
  bool allowCut = false;       // forms whose text would be cut in its box are printed anyway
  bool bankUnchecked = false;  // IBAN and BIC are printed even when they fail their check or are empty
  int form = 0;
  std::optional<std::string> profile;  // the name of a profile in daten/profile.ini (code page 1252)
  std::optional<int> onlyPaper;        // only the forms on this paper kind
  bool skipBad = false;                // output the good rows of a list with bad ones
  // --warten: seconds to wait after printing for the printer's word on every job.
  std::optional<int> waitSeconds;
};

// Exit code when, within the wait, the printer reports a job aborted, cancelled or stopped.
inline constexpr int kHeadlessNotPrinted = kHeadlessPartly;
// Exit code when --skip-bad left bad rows of an order list out.
inline constexpr int kHeadlessRowsLeftOut = kHeadlessPartly;

// The address book behind a profile's "adressbuch=ja". This library links no address store; the
// program that does sets the keeper. It gets the list, the rows that were output and which papers
// went out, and gives the line for the report (UTF-8), or false with the reason for a warning.
using RecipientKeeper = std::function<bool(const std::string& path, FormKind defaultKind, const OrderListRows& rows,
                                           const std::function<bool(FormKind paper)>& sent, std::string& line)>;
void SetRecipientKeeper(RecipientKeeper keeper);

// Needs a QGuiApplication. Returns 0 on success, else kHeadlessBadInput with a German message
// (UTF-8, one line or several separated by "\n") in `message`; kHeadlessRowsLeftOut with the bad rows
// in `message` after the good ones were output. A print counts when the spooler accepted every job;
// with `waitSeconds` the program then waits up to that long for the printer: what it reports goes
// to `report`, and a job it reports not printed (aborted, cancelled, stopped) gives
// kHeadlessNotPrinted with every job's state in `message`. A progress line goes to standard error when more than 100
// forms are written and standard error is a terminal. What was written or sent, one line each (UTF-8), goes to
// `report`. Things the user should know beside the output go to `warnings`. Every form that went out is recorded in the
// journal; a form that could not be recorded is said in `warnings` (UTF-8) and still counts as printed.
int RunBatchOutput(const BatchRequest& req, std::string& message, std::vector<std::string>* report = nullptr,
                   std::vector<std::string>* warnings = nullptr);

}  // namespace cli
