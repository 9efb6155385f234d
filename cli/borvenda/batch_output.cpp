/*
 * Runs the window-less output of forms: one form, an order list or the calibration sheet, into a
 * PDF file or onto a printer queue. RunBatchOutput first refuses everything the input can refuse:
 * the output file, the profile, the list's rows, the --nur-formular narrowing, the bank data, the
 * entry file, the fee and the fit. Only then does it open a file or a print job. A printed order
 * list goes through PrintOrderList, which renders one spool job per paper kind before sending any
 * of them. Every other case draws into a single CPrintJob. Afterwards the forms that went out are
 * recorded in the journal through RecordList or RecordOne, AwaitJobs optionally waits for the
 * printer's word on each sent job, and Finished adds what was left out. Two checks of a list are
 * kept: `full` from before the paper narrowing and `check` after it, so the report can compare
 * what existed with what was sent.
 */
#include "cli/borvenda/batch_output.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "cli/borvenda/headless_output.h"
#include "cli/journal/print_record.h"
#include "form/entry_file.h"
#include "form/order_list.h"
#include "form/order_profile_file.h"
#include "output/calibration_sheet.h"
#include "output/form_checks.h"
#include "output/form_page_writer.h"
#include "output/order_list_pages.h"
#include "output/output_file.h"
#include "output/paper_kinds.h"
#include "output/print_job.h"
#include "output/text_fit.h"
#include "platform/printer.h"
#include "platform/spooler.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"
#include "settings/folders.h"
#include "text/cp1252.h"
#include "text/nearest_letter.h"
#include "time/date.h"

namespace cli {
namespace {

// Uses the --printer queue, else the system default. An empty name or a queue that is not ready
// fills `message` and returns an empty string, which the caller treats as a refusal.
std::string QueueFor(const BatchRequest& req, std::string& message) {
  const std::string queue = req.queue ? *req.queue : platform::DefaultPrinterQueue();
  if (queue.empty()) {
    message = "Es ist kein Drucker eingerichtet; bitte mit --printer eine Druckerwarteschlange nennen.";
    return {};
  }
  // Asked before anything is drawn: a refusing or missing printer is named at once.
  const platform::QueueStatus status = platform::GetQueueStatus(queue);
  // Any state but kReady refuses, an unknown one included, so nothing is drawn for a queue that
  // cannot take it.
  if (status.state != platform::QueueState::kReady) {
    message = platform::QueueRefusalText(queue, status);
    return {};
  }
  return queue;
}

// A null device context gets the same refusal wording as QueueFor, built with an unknown status
// because no status was asked here.
std::unique_ptr<platform::PrinterDC> OpenPrinter(const std::string& queue, std::string& message) {
  auto dc = platform::PrinterDC::ForQueue(queue);
  if (!dc) message = platform::QueueRefusalText(queue, platform::QueueStatus{platform::QueueState::kUnknown, {}});
  return dc;
}

// What output/ said, in the command line's UTF-8.
int Refused(const output::FailureMessage& failure, std::string& message) {
  message = failure.Utf8();
  return kHeadlessBadInput;
}

// PageRange(3, 3) gives "Seite 3"; PageRange(1, 12) gives "Seiten 1–12" with an en dash.
std::string PageRange(int64_t first, int64_t last) {
  return first == last ? "Seite " + std::to_string(first)
                       : "Seiten " + std::to_string(first) + "–" + std::to_string(last);
}

// Every page of the PDF writer allocates and frees a few large buffers. By default glibc hands
// that memory back to the kernel after each page and takes page faults to get it again for the
// next: a third of a long run. Keeping a few megabytes instead leaves the memory flat.
void KeepFreedMemoryForTheNextPage() {
#ifdef __GLIBC__
  // 64 << 20 is 64 MiB. Free memory at the top of the heap below that size stays with the process,
  // blocks up to 32 MiB come from the heap instead of their own mapping, and each heap growth asks
  // for 16 MiB extra. Builds without glibc do nothing here.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

namespace {

// What AwaitJobs needs of a sent job, copied out so that it outlives the CPrintJob objects that
// PrintOrderList drops when it returns.
struct SentJob {
  std::string queue;
  int id;
  std::string title;  // UTF-8
};

SentJob SentJobOf(const output::CPrintJob& job) { return {job.QueueName(), job.JobId(), text::ToUtf8(job.DocName())}; }

// The printer's word on every sent job, within one wait for all of them.
int AwaitJobs(const std::vector<SentJob>& jobs, int seconds, std::vector<std::string>* report, std::string& message) {
  // One deadline covers all jobs: each wait gets only the time left, clamped at zero. With
  // --warten 10 and a first job that takes 7 s, the second waits at most 3 s, and every later one
  // is only asked once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<std::string> texts;
  bool notPrinted = false;
  for (const SentJob& job : jobs) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const platform::JobStatus status =
        platform::WaitForJob(job.queue, job.id, std::max(left, std::chrono::milliseconds(0)));
    // The flag stays set once any job is reported not printed, but every job is still asked so
    // that its state can be named.
    notPrinted = notPrinted || platform::JobNotPrinted(status.state);
    texts.push_back(platform::JobStatusText(job.queue, job.id, job.title, status, seconds));
  }
  // When all jobs printed, their texts go to the report. Otherwise the texts of every job, the
  // printed ones too, are joined with spaces into `message`, and the report gets none of them.
  if (!notPrinted) {
    if (report) report->insert(report->end(), texts.begin(), texts.end());
    return 0;
  }
  message.clear();
  for (const std::string& t : texts) message += (message.empty() ? "" : " ") + t;
  return kHeadlessNotPrinted;
}

// The forms of an order list into the journal, each with the job its paper went out in: the rows
// of the same reading that output them, without those left out.
void RecordList(const std::string& path, const output::OrderListRead& read, const output::OrderListCheck& check,
                const std::map<FormKind, PrintTarget>& targets, std::vector<std::string>* warnings) {
  std::string failure;
  const OrderListRows rows{read.profile, check.badLines};
  // The lookup gives the accepted job for a paper, or null for a paper that did not go out, so
  // that only forms that reached the spooler are recorded. A failure is turned into UTF-8 as a
  // warning; the output still counts.
  const bool recorded = RecordOrderList(
      path, read.defaultKind, rows,
      [&](FormKind paper) -> const PrintTarget* {
        const auto found = targets.find(paper);
        return found == targets.end() ? nullptr : &found->second;
      },
      failure);
  if (!recorded && warnings) warnings->push_back(text::ToUtf8(failure));
}

void RecordOne(const FormEntry& entry, const PrintTarget& target, std::vector<std::string>* warnings) {
  std::string failure;
  // A zero return adds a warning only when it comes with a reason; a zero with an empty `failure`
  // is silent.
  if (RecordPrintedForm(entry, entry.formKind, 0, target, nullptr, 0, failure) == 0 && !failure.empty() && warnings)
    warnings->push_back(text::ToUtf8(failure));
}

// One job per paper kind. Every job is rendered whole into its spool file before the first is
// sent, so a list that fails halfway (changed, a full temporary folder) sends nothing at all.
bool PrintOrderList(const BatchRequest& req, const output::OrderListRead& read, const output::OrderListCheck& check,
                    const std::string& queue, std::vector<std::string>* report, std::string& message,
                    std::vector<SentJob>& sentJobs, std::vector<std::string>* warnings) {
  const OrderListCount& count = check.count;
  std::vector<std::unique_ptr<output::CPrintJob>> jobs;
  std::vector<FormKind> papers;
  // Papers with no forms get no job. Each paper opens its own device context and is written and
  // completed into its spool file here, so the first failure returns before any job was sent.
  for (const FormKind paper : output::kPaperOrder) {
    const int64_t forms = count.formsOfKind[paper];
    if (forms == 0) continue;
    auto dc = OpenPrinter(queue, message);
    if (!dc) return false;
    auto job = std::make_unique<output::CPrintJob>();
    output::FailureMessage failure;
    if (!job->BeginDocumentOn(std::move(dc), output::PaperJobTitle(paper, forms)) ||
        !output::WriteOrderListPaper(*req.batchPath, read, check, paper, *job, failure) || !job->Complete()) {
      // The writer's own failure text is preferred; only when it is empty does the job's last
      // error stand.
      message = failure.empty() ? text::ToUtf8(job->LastError()) : failure.Utf8();
      return false;
    }
    jobs.push_back(std::move(job));
    papers.push_back(paper);
  }
  std::string sent;
  std::map<FormKind, PrintTarget> accepted;
  // What the spooler took is on its way to paper: recorded even when a later job fails.
  const auto record = [&] { RecordList(*req.batchPath, read, check, accepted, warnings); };
  // The sending phase: Finish hands the finished spool files to the spooler one after another, in
  // kPaperOrder.
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string what = text::ToUtf8(output::PaperCount(papers[i], count.formsOfKind[papers[i]]));
    if (!jobs[i]->Finish()) {
      message = text::ToUtf8(jobs[i]->LastError());
      // The message names the papers already accepted, e.g. "… Bereits gesendet: <first paper
      // count>, <second paper count>.", and those are still recorded in the journal before
      // returning.
      if (!sent.empty()) message += " Bereits gesendet: " + sent + ".";
      record();
      return false;
    }
    // The false marks a queue rather than a file, as the PDF target in RunBatchOutput shows.
    accepted[papers[i]] = {false, queue, jobs[i]->JobId()};
    sent += (sent.empty() ? "" : ", ") + what;
    sentJobs.push_back(SentJobOf(*jobs[i]));
    if (report)
      report->push_back("Druckauftrag an \u201E" + queue +
                        "\u201C: " + text::ToUtf8(output::PaperJobTitle(papers[i], count.formsOfKind[papers[i]])));
  }
  record();
  return true;
}

// The check of a list, as the command line asks for it: refused while a row is bad unless
// --skip-bad.
bool CheckList(const BatchRequest& req, const output::OrderListRead& read, output::OrderListCheck& check,
               std::string& message) {
  output::FailureMessage failure;
  if (!output::CheckOrderListRows(*req.batchPath, read, check, failure)) {
    message = failure.Utf8();
    return false;
  }
  // Any bad row refuses without --skip-bad. Even with it, the list is refused when it was not read
  // to the end or no good row is left. Example: 3 bad and 50 good rows, read to the end, no
  // --skip-bad: refused, with the hint that --skip-bad would output the 50 good rows. A single bad
  // row gets no such hint.
  if (check.badRows > 0 && (!req.skipBad || !check.readToEnd || check.count.rows == 0)) {
    message = text::ToUtf8(output::BadRowsMessage(check));
    if (check.badRows > 1 && check.readToEnd && check.count.rows > 0)
      message += "\nEs wurde nichts ausgegeben; mit --skip-bad werden die " + std::to_string(check.count.rows) +
                 (check.count.rows == 1 ? " fehlerfreie Zeile" : " fehlerfreien Zeilen") + " ausgegeben.";
    return false;
  }
  return true;
}

// With --nur-formular: the counts of the other papers set to none.
bool NarrowToPaper(const BatchRequest& req, output::OrderListCheck& check, std::string& message) {
  // Only `check` is narrowed. The caller already copied it to `full`, so the report can still name
  // the papers that were held back. The total is set to the chosen paper's count, and a count of
  // zero refuses.
  if (req.onlyPaper) {
    const FormKind paper = static_cast<FormKind>(*req.onlyPaper);
    OrderListCount& count = check.count;
    for (const FormKind other : output::kPaperOrder)
      if (other != paper) count.formsOfKind[other] = 0;
    count.forms = count.formsOfKind[paper];
    if (count.forms == 0) {
      message = "Die Auftragsliste enthält keine Formulare der Art \u201E" + text::ToUtf8(output::PaperName(paper)) +
                "\u201C (--nur-formular " + std::to_string(paper) + ").";
      return false;
    }
  }
  return true;
}

// Declared ahead because Finished calls both before their definitions.
void ReportLeftOut(const BatchRequest& req, const OrderProfile& profile, const output::OrderListCheck& full,
                   const output::OrderListCheck& sent, std::vector<std::string>* report,
                   std::vector<std::string>* warnings);
void WarnSmallLines(const output::OrderListCheck& full, const output::OrderListCheck& sent,
                    std::vector<std::string>* warnings);

// The end of a list's run: what was left out, and the bad rows that --skip-bad passed over.
int Finished(const BatchRequest& req, const OrderProfile& profile, const output::OrderListCheck& full,
             const output::OrderListCheck& sent, std::string& message, std::vector<std::string>* report,
             std::vector<std::string>* warnings) {
  // The report and the warnings come first and do not depend on bad rows. The bad rows skipped
  // with --skip-bad are named from `full`, so rows on papers narrowed away count too.
  ReportLeftOut(req, profile, full, sent, report, warnings);
  WarnSmallLines(full, sent, warnings);
  if (full.badRows == 0) return 0;
  message = full.badRows == 1 ? std::string("1 fehlerhafte Zeile wurde ausgelassen:")
                              : std::to_string(full.badRows) + " fehlerhafte Zeilen wurden ausgelassen:";
  for (const std::string& line : full.listed) message += "\n" + text::ToUtf8(line);
  // Only the listed rows are named. Example: 130 bad rows with 100 listed ends with "… und 30
  // weitere."
  const int64_t rest = full.badRows - static_cast<int64_t>(full.listed.size());
  if (rest > 0) message += "\n… und " + std::to_string(rest) + " weitere.";
  return kHeadlessRowsLeftOut;
}

// The address lines below 8 points on the papers that went out, the first of them by row.
void WarnSmallLines(const output::OrderListCheck& full, const output::OrderListCheck& sent,
                    std::vector<std::string>* warnings) {
  if (!warnings) return;
  int64_t total = 0;
  for (const FormKind paper : output::kPaperOrder)
    if (sent.count.formsOfKind[paper] > 0) total += full.smallLines[paper];
  int64_t said = 0;
  for (const output::OrderListCheck::SmallLineRow& row : full.smallListed) {
    if (sent.count.formsOfKind[row.paper] == 0) continue;
    warnings->push_back(text::ToUtf8(row.sentence));
    ++said;
  }
  if (total > said)
    warnings->push_back("… und " + std::to_string(total - said) + " weitere Adresszeilen in Schrift unter 8 Punkt.");
}

// What the run left out, for the report.
void ReportLeftOut(const BatchRequest& req, const OrderProfile& profile, const output::OrderListCheck& full,
                   const output::OrderListCheck& sent, std::vector<std::string>* report,
                   std::vector<std::string>* warnings) {
  // The filter count comes from `full`, the check before narrowing.
  if (report && full.count.filtered > 0)
    report->push_back("Vom Filter des Profils \u201E" + text::ToUtf8(profile.name) + "\u201C ausgelassen: " +
                      std::to_string(full.count.filtered) + (full.count.filtered == 1 ? " Zeile" : " Zeilen"));
  if (report && req.onlyPaper) {
    std::string rest;
    for (const FormKind paper : output::kPaperOrder) {
      const int64_t forms = full.count.formsOfKind[paper];
      // Names each paper that had forms in the list but none sent, which can only happen through
      // --nur-formular.
      if (forms == 0 || sent.count.formsOfKind[paper] > 0) continue;
      rest += (rest.empty() ? "" : ", ") + text::ToUtf8(output::PaperCount(paper, forms));
    }
    if (!rest.empty())
      report->push_back("Nicht ausgegeben (--nur-formular " + std::to_string(*req.onlyPaper) + "): " + rest);
  }
  // Warns only when a profile was asked for and it sets adressbuch=ja; no address is stored.
  if (warnings && req.profile && profile.addressBook)
    warnings->push_back("Das Profil \u201E" + text::ToUtf8(profile.name) +
                        "\u201C verlangt adressbuch=ja; das Übernehmen der Empfänger ins Adressbuch gibt es noch "
                        "nicht, es wurde keine Adresse gespeichert.");
}

}  // namespace

int RunBatchOutput(const BatchRequest& req, std::string& message, std::vector<std::string>* report,
                   std::vector<std::string>* warnings) {
  // Set before the first page is drawn, so that every page profits from it.
  KeepFreedMemoryForTheNextPage();
  const FormKind kind = static_cast<FormKind>(req.form);

  // Everything the input can refuse is refused before a file or a print job exists.
  if (req.pdfPath) {
    std::vector<std::string> inputs;
    if (req.batchPath) inputs.push_back(*req.batchPath);
    if (req.entryPath) inputs.push_back(*req.entryPath);
    // The input paths are handed over so that the output file can be checked against them.
    if (!output::CheckOutputFile(*req.pdfPath, inputs, message)) return kHeadlessBadInput;
  }
  output::FailureMessage failure;
  output::OrderListRead read;
  read.defaultKind = kind;
  read.allowCut = req.allowCut;
  // A printer leaves margins unprinted; its queue is asked again (and refused if not ready) later.
  const output::PrintableArea area = req.print ? output::PrintableAreaOf(platform::PrinterDC::QueueMargins(
                                                     req.queue ? *req.queue : platform::DefaultPrinterQueue()))
                                               : output::PrintableArea{};
  read.area = area;
  OrderProfile profile;
  output::OrderListCheck full, check;
  // A reference into `check`, so the narrowing by NarrowToPaper shows through every later use.
  const OrderListCount& count = check.count;
  FormEntry single;
  single.formKind = kind;
  if (req.batchPath) {
    if (req.profile) {
      std::string problem;
      if (!LoadOrderProfile(GetDataFilePath(kOrderProfileFileName), *req.profile, profile, problem)) {
        message = text::ToUtf8(problem);
        return kHeadlessBadInput;
      }
      read.profile = &profile;
    }
    if (!CheckList(req, read, check, message)) return kHeadlessBadInput;
    // Copied after the rows are checked but before narrowing, so `full` keeps every paper's count.
    full = check;
    if (!NarrowToPaper(req, check, message)) return kHeadlessBadInput;
    std::vector<FormKind> kinds;
    for (const FormKind paper : output::kPaperOrder)
      if (count.formsOfKind[paper] > 0) kinds.push_back(paper);
    // Bank data is checked only for the papers that will actually be output.
    if (!req.bankUnchecked && !output::CheckBankData(kinds, failure, kPrintBankAnyway))
      return Refused(failure, message);
  }
  EntryFileRead entryRead;
  // The entry file is read only for a single form. Without --entry, `single` carries just its form
  // kind.
  if (!req.batchPath && req.entryPath && !ReadEntryFile(*req.entryPath, single, entryRead)) {
    message = entryRead.problem.empty()
                  ? "Die Eintragsdatei kann nicht gelesen werden: " + *req.entryPath
                  : "Die Eintragsdatei " + *req.entryPath + " wird nicht übernommen: " + entryRead.problem;
    return kHeadlessBadInput;
  }
  if (!req.batchPath && !req.calibration) {
    Cents fee = 0;
    // Checked in this order; the first failure becomes the refusal.
    if (!output::CheckFee(fee, failure) || !output::CheckEntryAmount(single, fee, failure) ||
        (!req.bankUnchecked && !output::CheckBankData({single.formKind}, failure, kPrintBankAnyway)))
      return Refused(failure, message);
  }
  std::vector<std::string> smallLines;  // said once the form went out
  if (!req.batchPath && !req.calibration) {
    output::TextFitter fitter;
    fitter.SetPrintableArea(area);
    CDate today;
    today.SetToday();
    // The date is filled before the fit check, so the check measures the form as it will be
    // printed.
    single.datum = today.Format();
    const output::FormFindings found = output::CheckEntryFits(single, CachedDataIni(), fitter, true);
    if (!req.allowCut && !found.cut.empty()) {
      message = text::ToUtf8(output::RefuseCutMessage(found.cut, 0));
      return kHeadlessBadInput;
    }
    // The small-line sentences are kept back and given as warnings only after the form was
    // recorded.
    for (const output::SmallLine& l : found.small) smallLines.push_back(text::ToUtf8(l.sentence));
  }

  std::string queue;
  // A printed list returns inside this branch. A single form or the calibration sheet keeps
  // `queue` and falls through to the one-job path below.
  if (req.print) {
    queue = QueueFor(req, message);
    if (queue.empty()) return kHeadlessBadInput;
    if (req.batchPath) {
      std::vector<SentJob> sent;
      if (!PrintOrderList(req, read, check, queue, report, message, sent, warnings)) return kHeadlessBadInput;
      if (report && !count.replaced.Empty()) report->push_back(text::ReplacementMessage(count.replaced));
      const int waited = req.waitSeconds ? AwaitJobs(sent, *req.waitSeconds, report, message) : 0;
      const std::string jobStates = waited != 0 ? message : std::string();
      // Finished runs even when the wait failed, because it fills the report and the warnings. Its
      // message is then appended after the job states.
      const int finished = Finished(req, profile, full, check, message, report, warnings);
      // Both can hold back part of the run: the printer's word first, then the rows left out.
      if (waited != 0) {
        message = jobStates + (finished != 0 ? "\n" + message : std::string());
        return waited;
      }
      return finished;
    }
  }

  // For a PDF, `queue` stays empty and is not used.
  std::unique_ptr<platform::PrinterDC> dc =
      req.pdfPath ? platform::PrinterDC::ForPdfFile(*req.pdfPath) : OpenPrinter(queue, message);
  if (!dc) return kHeadlessBadInput;
  std::vector<output::PaperPages> pages;
  bool ok = false;
  output::CPrintJob job;
  const char* docName = req.calibration ? "Kalibrierblatt" : req.batchPath ? "Formulare" : "Formular";
  if (job.BeginDocumentOn(std::move(dc), docName)) {
    if (req.calibration) {
      const CDataIni ini;
      // The calibration sheet is drawn with the offsets saved in data.ini.
      const int32_t offsetY = ini.Get(settings::keys::kJustifyY);
      const int32_t offsetX = ini.Get(settings::keys::kJustifyX);
      ok = job.NewPage();
      if (ok) output::PrintCalibrationSheet(job, kind, offsetX, offsetY);
    } else if (req.batchPath) {
      ok = output::WriteOrderListPages(*req.batchPath, read, check, job, &pages, failure);
      if (!ok) message = failure.Utf8();
    } else {
      output::FormPageWriter writer(job);
      ok = writer.Write(single, false);
    }
    // A job given up before Finish is dropped unprinted, its file removed, by the job itself.
    ok = ok && job.Finish();
  }
  if (!ok) {
    if (message.empty()) message = text::ToUtf8(job.LastError());
    if (message.empty())
      message = req.pdfPath ? "Die Ausgabedatei kann nicht geschrieben werden: " + *req.pdfPath
                            : std::string("Der Druck ist fehlgeschlagen.");
    return kHeadlessBadInput;
  }
  if (!req.calibration) {
    // A PDF is recorded by its absolute path with job id 0, a print by its queue and job id.
    const PrintTarget target = req.pdfPath ? PrintTarget{true, std::filesystem::absolute(*req.pdfPath).string(), 0}
                                           : PrintTarget{false, job.QueueName(), job.JobId()};
    if (req.batchPath) {
      std::map<FormKind, PrintTarget> all;
      // One job carried every paper here, so all papers with forms share the same target.
      for (const FormKind paper : output::kPaperOrder)
        if (count.formsOfKind[paper] > 0) all[paper] = target;
      RecordList(*req.batchPath, read, check, all, warnings);
    } else {
      RecordOne(single, target, warnings);
      if (warnings) warnings->insert(warnings->end(), smallLines.begin(), smallLines.end());
    }
  }
  if (report) {
    // `pages` is filled only by WriteOrderListPages, so only lists report page ranges. The form
    // count is last − first + 1, e.g. pages 5–9 give 5.
    for (const output::PaperPages& p : pages)
      report->push_back(PageRange(p.first, p.last) + ": " +
                        text::ToUtf8(output::PaperCount(p.paper, p.last - p.first + 1)));
    if (!count.replaced.Empty()) report->push_back(text::ReplacementMessage(count.replaced));
    if (!entryRead.replaced.Empty()) report->push_back(text::ReplacementMessage(entryRead.replaced));
  }
  // Reached with a wait only for a single form or a calibration sheet, since a printed list
  // returned earlier.
  if (req.print && req.waitSeconds) return AwaitJobs({SentJobOf(job)}, *req.waitSeconds, report, message);
  return req.batchPath ? Finished(req, profile, full, check, message, report, warnings) : 0;
}

}  // namespace cli
