/*
 * Prints an order list either into a file as one document or as one print job per paper kind. Each
 * job asks for its paper first and counts only once the job has finished. Every job that went out
 * is recorded in the journal and, when the profile asks for it, its recipients are kept in the
 * address book. The returned outcome lists the printed and unprinted kinds and says whether
 * printing the rest later was offered. RunBatchPrintCommand opens the batch dialog, asking for a
 * file only when there is no rest to print.
 */
#include "app/batch_print_command.h"

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/bank_data_warning.h"
#include "app/batch_print_dlg.h"
#include "app/store_call.h"
#include "app/vimbrel_client.h"
#include "cli/journal/print_record.h"
#include "cli/recipients/kept_recipients.h"
#include "output/order_list_pages.h"
#include "output/paper_kinds.h"
#include "output/print_job.h"
#include "platform/printer.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/nearest_letter.h"
#include "ui/markup.h"

using namespace text::literals;

namespace app {
namespace {

constexpr unsigned kQuestionType = platform::mb::kOkCancel | platform::mb::kIconQuestion;
// Begins with a space to follow another sentence; at the start of a line the space is cut off.
constexpr std::string_view kRestLater =
    " Den Rest drucken Sie später im Sammeldruck mit „Rest drucken“, aus derselben Datei mit demselben Profil."_cp;

// A file name goes into markup, where "<" would open a tag: escaped, it shows as it stands.
std::string ShownFileName(const std::string& path) {
  // Only the name part of the path is shown, read as UTF-8 into code page 1252.
  return ui::EscapeMarkup(text::FromUtf8Lossy(std::filesystem::path(path).filename().string()));
}

void ShowError(const std::string& message) {
  platform::MessageBox(message, platform::mb::kOk | platform::mb::kIconExclamation);
}

}  // namespace

std::string BatchPrintQuestion(const std::string& fileName, const OrderListCount& count) {
  std::string text = "<strong>Sammeldruck</strong><br>Die Auftragsliste ";
  text += fileName;
  text += " enthält "_cp;
  text += std::to_string(count.rows);
  // Singular only for exactly one order.
  text += count.rows == 1 ? std::string_view(" Auftrag.") : " Aufträge."_cp;
  text += "<br>";
  text += "Gedruckt werden " + std::to_string(count.forms) + (count.forms == 1 ? " Formular:" : " Formulare:");
  // Kinds follow the paper order, and a kind with no forms is left out.
  for (const FormKind kind : output::kPaperOrder) {
    if (count.formsOfKind[kind] == 0) continue;
    text += "<br>" + output::PaperCount(kind, count.formsOfKind[kind]);
  }
  text +=
      "<br>Jede Formularart ist ein eigenes Papier und kommt als eigener Druckauftrag; vor jeder werden Sie "
      "gebeten, die Formulare einzulegen. Mit [OK] wählen Sie den Drucker."_cp;
  return text;
}

std::string BatchPrintSummary(const std::vector<std::string>& printed, const std::vector<std::string>& skipped,
                              const std::vector<std::string>& notPrinted) {
  std::string text = "<strong>Sammeldruck</strong><br>";
  auto list = [](const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
  };
  // With nothing printed, the line says so instead of showing an empty list.
  text += printed.empty() ? std::string("Es wurde nichts gedruckt.") : "Gedruckt: " + list(printed) + ".";
  if (!skipped.empty()) text += "<br>" + std::string("Übersprungen: "_cp) + list(skipped) + ".";
  for (const std::string& item : notPrinted) text += "<br>" + item + " nicht gedruckt.";
  // Offered once whenever any kind was skipped or not printed.
  if (!skipped.empty() || !notPrinted.empty()) text += "<br>" + std::string(kRestLater).substr(1);
  return text;
}

namespace {

// The forms whose jobs the spooler took (or the file took), into the journal: the rows of the
// same reading that printed them. A failure is said; the print stands.
void RecordInJournal(const std::string& path, const output::OrderListRead& read, const output::OrderListCheck& chosen,
                     const std::map<FormKind, cli::PrintTarget>& jobs) {
  // Nothing taken, nothing recorded.
  if (jobs.empty()) return;
  std::string failure;
  const bool recorded = cli::RecordOrderList(
      path, read.defaultKind, cli::OrderListRows{read.profile, chosen.badLines},
      [&](FormKind paper) -> const cli::PrintTarget* {
        const auto found = jobs.find(paper);
        return found == jobs.end() ? nullptr : &found->second;
      },
      failure);
  if (!recorded) platform::MessageBox(failure, platform::mb::kOk | platform::mb::kIconExclamation);
}

// With "adressbuch=ja" of the profile: the recipients of the papers that went out into the
// address book; the line for the closing message, or empty.
std::string KeptInAddressBook(const std::string& path, const output::OrderListRead& read,
                              const output::OrderListCheck& chosen, const std::map<FormKind, cli::PrintTarget>& jobs) {
  // Nothing is kept without a profile or when its address book switch is off.
  if (!read.profile || !read.profile->addressBook) return {};
  return KeepBatchRecipients(path, read.defaultKind, cli::OrderListRows{read.profile, chosen.badLines}, jobs);
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

}  // namespace

std::string KeepBatchRecipients(const std::string& path, FormKind defaultKind, const cli::OrderListRows& rows,
                                const std::map<FormKind, cli::PrintTarget>& accepted) {
  // With no accepted job there are no recipients to keep, and the store is not opened.
  if (accepted.empty()) return {};
  cli::KeptRecipients kept;
  CallAddressStore([&](store::AddressStore& store) {
    kept =
        cli::KeepRecipients(store, path, defaultKind, rows, [&](FormKind paper) { return accepted.count(paper) > 0; });
  });
  // A failure is shown on its own, and the summary gets no line for it.
  if (kept.Failed()) {
    platform::MessageBox(cli::KeptRecipientsText(kept), platform::mb::kOk | platform::mb::kIconExclamation);
    return {};
  }
  return cli::KeptRecipientsText(kept);
}

BatchPrintOutcome PrintOrderRows(QWidget* parent, const std::string& path, const output::OrderListRead& read,
                                 const output::OrderListCheck& chosen) {
  BatchPrintOutcome outcome;
  const OrderListCount& count = chosen.count;
  std::vector<FormKind> kinds;
  for (const FormKind paper : output::kPaperOrder)
    if (count.formsOfKind[paper] > 0) kinds.push_back(paper);
  // Until a job is taken, everything is still to print.
  const auto nothing = [&] {
    outcome.unprinted = kinds;
    return outcome;
  };
  if (!count.replaced.Empty())
    platform::MessageBoxUtf8(text::ReplacementMessage(count.replaced),
                             platform::mb::kOk | platform::mb::kIconInformation, parent);
  // The bank data check comes before the question and the printer choice, so a refusal asks
  // nothing more.
  if (!BankDataAccepted(kinds, parent)) return nothing();
  if (MarkupMessageBox(BatchPrintQuestion(ShownFileName(path), count), kQuestionType) != platform::kIdOk)
    return nothing();

  output::CPrintJob chooser;
  const std::unique_ptr<platform::PrinterDC> device = chooser.ChooseDevice(0);
  if (!device) return nothing();

  output::FailureMessage message;
  // A file instead of a printer: one document, the pages grouped by kind as on paper.
  if (device->QueueName().empty()) {
    output::CPrintJob job;
    if (!job.BeginDocumentOn(device->CloneSetup(), "Formulare") ||
        !output::WriteOrderListPages(path, read, chosen, job, nullptr, message) || !job.Finish()) {
      // The page writer's message is shown in preference to the job's own error.
      ShowError(message.empty() ? job.LastError() : message.Cp1252());
      return nothing();
    }
    std::map<FormKind, cli::PrintTarget> all;
    // Every kind gets the same target: the one file, with job id 0.
    for (const FormKind paper : kinds) all[paper] = {true, job.FilePath(), 0};
    RecordInJournal(path, read, chosen, all);
    // The kept line is dropped, since no summary follows a print into a file.
    KeptInAddressBook(path, read, chosen, all);
    outcome.printed = kinds;
    return outcome;
  }

  // One job per paper kind, each asked for with the paper it needs; a job counts only when the
  // spooler took it.
  std::vector<std::string> printed;
  std::vector<std::string> skipped;
  std::vector<std::string> notPrinted;
  std::map<FormKind, cli::PrintTarget> accepted;
  bool stopped = false;
  for (const FormKind paper : kinds) {
    const int64_t forms = count.formsOfKind[paper];
    const std::string what = output::PaperCount(paper, forms);
    // After a cancel, the remaining kinds are listed as not printed without being asked about.
    if (stopped) {
      notPrinted.push_back(what);
      outcome.unprinted.push_back(paper);
      continue;
    }
    const int answer = platform::MessageBox(output::InsertPaperRequest(paper, forms),
                                            platform::mb::kOkSkipCancel | platform::mb::kIconQuestion);
    if (answer == platform::kIdSkip) {
      skipped.push_back(what);
      outcome.unprinted.push_back(paper);
      continue;
    }
    // Cancel, or any other answer but OK and Skip, stops the run at this kind.
    if (answer != platform::kIdOk) {
      stopped = true;
      notPrinted.push_back(what);
      outcome.unprinted.push_back(paper);
      continue;
    }
    output::CPrintJob job;
    // A job left unfinished is dropped by the job itself: nothing half-checked reaches the paper.
    message = {};
    if (!job.BeginDocumentOn(device->CloneSetup(), output::PaperJobTitle(paper, forms)) ||
        !output::WriteOrderListPaper(path, read, chosen, paper, job, message) || !job.Finish()) {
      std::string error = message.empty() ? job.LastError() : message.Cp1252();
      // What was printed stays printed; the rest can follow once the printer takes jobs again.
      if (!printed.empty()) {
        error += std::string(" Bereits gedruckt: "_cp) + Joined(printed) + "." + std::string(kRestLater);
        outcome.restOffered = true;
      }
      ShowError(error);
      RecordInJournal(path, read, chosen, accepted);
      KeptInAddressBook(path, read, chosen, accepted);
      // Rebuilt from accepted, so skipped kinds and the failed one count as unprinted.
      outcome.unprinted.clear();
      for (const FormKind rest : kinds)
        if (!accepted.contains(rest)) outcome.unprinted.push_back(rest);
      return outcome;
    }
    // Recorded only after Finish succeeded, with the queue name and the job's id.
    accepted[paper] = {false, job.QueueName(), job.JobId()};
    printed.push_back(what);
    outcome.printed.push_back(paper);
  }
  RecordInJournal(path, read, chosen, accepted);
  const std::string kept = KeptInAddressBook(path, read, chosen, accepted);
  // Cancelled before anything was printed: the user knows, no summary needed.
  if (printed.empty() && skipped.empty()) return outcome;
  outcome.restOffered = !outcome.unprinted.empty();
  MarkupMessageBox(
      BatchPrintSummary(printed, skipped, notPrinted) + (kept.empty() ? "" : "<br>" + ui::EscapeMarkup(kept)),
      platform::mb::kOk | platform::mb::kIconInformation);
  return outcome;
}

bool RunBatchPrintCommand(QWidget* parent, FormKind defaultKind) {
  CSammeldruckDlg dialog(parent, defaultKind);
  // With a rest left from an earlier run, the dialog starts from that and no file is asked for.
  if (!CSammeldruckDlg::HasRest()) {
    const auto path = platform::GetOpenFileName(parent, "Auftragsliste öffnen"_cp, "Auftragslisten (*.csv)");
    if (!path) return false;
    if (!dialog.LoadFile(*path)) return false;
  }
  dialog.exec();
  // The result comes from the dialog, not from exec's return value.
  return dialog.PrintedSomething();
}

}  // namespace app
