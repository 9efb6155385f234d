/*
 * Checks an order list or a single entry and then writes its forms to a PDF file or sends them to
 * a print queue, optionally waiting for the printer's verdict. RunBatchOutput refuses every bad
 * input first, in this order: output file, list or entry, fee, amount, cut text. Only then does it
 * open a job. A list bound for a printer gets one spooled job per paper kind of kPaperOrder, all
 * rendered before any is sent. Other output goes into a single job, with the pages grouped by
 * paper kind. Every writing pass reads the list file again and compares its form count with the
 * validating pass, so a file changed in between stops the job.
 */
#include "output/batch_output.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "form/compose.h"
#include "form/entry_file.h"
#include "form/layout.h"
#include "form/money.h"
#include "form/money_fee.h"
#include "form/order_list.h"
#include "output/calibration_sheet.h"
#include "output/form_page_writer.h"
#include "output/headless.h"
#include "output/output_file.h"
#include "output/paper_kinds.h"
#include "output/print_job.h"
#include "output/text_fit.h"
#include "platform/cups_spooler.h"
#include "platform/printer.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"
#include "store/date.h"
#include "text/cp1252.h"

namespace output {
namespace {

// The progress line is shown only for strictly more forms than this; a list of exactly 100 forms
// prints no progress.
constexpr int64_t kProgressAbove = 100;

}  // namespace

namespace {

// The forms of one entry as they will be printed: a parcel form with its voucher.
std::vector<CutField> CutFieldsOf(FormEntry entry, const CachedDataIni& ini, TextFitter& fitter) {
  std::vector<CutField> cut;
  // Runs once for most kinds and twice for a Nachnahmepaket. Because `entry` is a copy, switching
  // it to Inkassobeleg adds the voucher's cut boxes without touching the caller's entry.
  for (;;) {
    FormLayout layout = GetFormLayout(entry.formKind);
    // The offsets from the composition are handed to ListCutFields, so a box is judged at the
    // position the print shifts it to.
    const PrintOffsets offsets = ComposeFields(entry, ini, layout);
    const int32_t mode = GetPreviewMode(entry.formKind, ini);
    for (CutField& c : ListCutFields(layout, entry.formKind, mode, offsets.offsetX, offsets.offsetY, fitter))
      cut.push_back(std::move(c));
    if (entry.formKind != Nachnahmepaket) return cut;
    entry.formKind = Inkassobeleg;
  }
}

// A pass of its own, after the list was found well-formed: every row composed as it will be
// printed, so that no text is cut on paper unless the caller allows it.
bool CheckNothingCut(const std::string& path, FormKind defaultKind, std::string& message) {
  settings::RegularFileStream file;
  if (OpenOrderListFile(path, file) != OrderFile::kOk) {
    message = "Die Auftragsliste kann nicht gelesen werden: " + path;
    return false;
  }
  OrderList list(file, defaultKind);
  OrderListError error;
  if (!list.Start(error)) {
    message = text::ToUtf8(FormatOrderListError(error));
    return false;
  }
  // The settings cache and the text fitter are built once and shared by every row of the list.
  const CachedDataIni ini;
  TextFitter fitter;
  CDate today;
  today.SetToday();
  // One entry is reused for all rows, with today's date set once before the first row is read.
  FormEntry entry;
  entry.datum = today.Format();
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) return true;
    if (row == OrderList::Row::kError) {
      message = text::ToUtf8(FormatOrderListError(error));
      return false;
    }
    const std::vector<CutField> cut = CutFieldsOf(entry, ini, fitter);
    if (!cut.empty()) {
      // The refusal names the list line of the offending row, taken from the reader's current row.
      message = RefuseCutMessage(cut, list.RowLine());
      return false;
    }
  }
}

}  // namespace

// `fee` is written even when the setting is invalid, so the caller must look at the return value
// before using it.
bool CheckFee(Cents& fee, std::string& message) {
  const FeeSetting setting = ReadFee(CDataIni());
  fee = setting.fee;
  if (setting.valid) return true;
  message = "Die Gebühr \u201E" + text::ToUtf8(setting.stored) + "\u201C in " + CDataIni().GetFilePath() +
            " ist ungültig: erlaubt sind ganze Cent von 0 bis " + std::to_string(MaxFormAmount()) +
            ". Bitte auf der Seite \u201EOptionen\u201C der Einstellungen korrigieren.";
  return false;
}

bool CheckEntryAmount(const FormEntry& entry, Cents fee, std::string& message) {
  // The fee counts against the amount boxes only for kinds that print it; for others the amount
  // alone must fit. A negative amount is refused regardless.
  const Cents added = PrintsFee(entry.formKind) ? fee : 0;
  if (entry.betrag >= 0 && FitsFormAmount(entry.betrag, added)) return true;
  message = "Der Betrag " + text::ToUtf8(FormatFormAmount(entry.betrag)) +
            (added > 0 ? " passt mit der Gebühr von " + text::ToUtf8(FormatFormAmount(added)) + " nicht"
                       : std::string(" passt nicht")) +
            " in die Betragsfelder des Formulars (höchstens " + text::ToUtf8(FormatFormAmount(MaxFormAmount())) +
            " EUR).";
  return false;
}

// The validating pass over the whole list.
bool CheckOrderListFile(const std::string& path, FormKind defaultKind, OrderListCount& count, std::string& message,
                        bool allowCut) {
  settings::RegularFileStream file;
  // Each way the file can fail to open gets its own message naming the path, and nothing further
  // is read.
  switch (OpenOrderListFile(path, file)) {
    case OrderFile::kOk:
      break;
    case OrderFile::kCannotRead:
      message = "Die Auftragsliste kann nicht gelesen werden: " + path;
      return false;
    case OrderFile::kNotRegular:
      message = "Die Auftragsliste ist keine gewöhnliche Datei: " + path;
      return false;
    case OrderFile::kTooLarge:
      // The byte limit is shifted down to whole megabytes, rounding down; for example 8388608
      // bytes becomes 8.
      message = "Die Auftragsliste ist größer als " + std::to_string(kMaxOrderListBytes >> 20) + " MB: " + path;
      return false;
  }
  Cents fee = 0;
  // The fee is read before the list is checked because CheckOrderList weighs every row's amount
  // against it.
  if (!CheckFee(fee, message)) return false;
  OrderListError error;
  if (!CheckOrderList(file, defaultKind, count, error, fee)) {
    message = text::ToUtf8(FormatOrderListError(error));
    return false;
  }
  // A well-formed list without a single order is still refused, so no empty file or job is ever
  // made.
  if (count.rows == 0) {
    message = "Die Auftragsliste enthält keine Aufträge: " + path;
    return false;
  }
  // The cut check reads the file a second time and runs only after the list is known to be valid;
  // allowCut skips it entirely.
  return allowCut || CheckNothingCut(path, defaultKind, message);
}

namespace {

class Progress {
 public:
  // Whether to show progress is decided once, here: the total must exceed kProgressAbove and
  // standard error must be a terminal.
  explicit Progress(int64_t total) : total_(total), shown_(total > kProgressAbove && ::isatty(STDERR_FILENO)) {}
  void Update(int64_t done) {
    // Only every 25th count and the final one are printed; with a total of 130 the line shows 25,
    // 50, 75, 100, 125 and 130.
    if (!shown_ || (done != total_ && done % 25 != 0)) return;
    std::fprintf(stderr, "\rFormulare: %lld von %lld", static_cast<long long>(done), static_cast<long long>(total_));
    // Each update starts with a carriage return that overwrites the same terminal line, and only
    // the final count ends that line.
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int64_t total_;
  bool shown_;
};

// Whether a row of kind `row` puts a page on paper of kind `paper`: its own form, and for the
// voucher paper also the voucher that goes with a parcel.
bool RowUsesPaper(FormKind row, FormKind paper) {
  return row == paper || (paper == Inkassobeleg && row == Nachnahmepaket);
}

// One pass over the list for one paper kind, rows in the order of the list. The file is read
// again, so every row is checked again: a list changed since the first pass stops the job rather
// than printing something unchecked.
bool WriteOrders(const std::string& path, FormKind defaultKind, FormKind paper, int64_t forms,
                 FormPageWriter& writer, Progress& progress, int64_t pagesBefore, std::string& message) {
  settings::RegularFileStream file;
  if (OpenOrderListFile(path, file) != OrderFile::kOk) {
    message = "Die Auftragsliste kann nicht gelesen werden: " + path;
    return false;
  }
  Cents fee = 0;
  // The fee is read again for this pass, so a data.ini changed since validation is checked once
  // more before any row is written.
  if (!CheckFee(fee, message)) return false;
  OrderList list(file, defaultKind, fee);
  OrderListError error;
  if (!list.Start(error)) {
    message = text::ToUtf8(FormatOrderListError(error));
    return false;
  }
  // The writer may already hold pages from earlier paper kinds, so this pass counts its pages
  // relative to `start`.
  const int64_t start = writer.PagesWritten();
  FormEntry entry;
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) break;
    if (row == OrderList::Row::kError) {
      message = text::ToUtf8(FormatOrderListError(error));
      return false;
    }
    if (!RowUsesPaper(entry.formKind, paper)) continue;
    // Stops before writing more pages than the validating pass counted for this paper.
    if (writer.PagesWritten() - start >= forms) {
      message = "Die Auftragsliste hat sich während der Ausgabe geändert: " + path;
      return false;
    }
    // The row's kind is replaced by the paper's, so a parcel row met on the voucher pass writes
    // its voucher.
    entry.formKind = paper;
    if (!writer.Write(entry, false)) {
      message = text::ToUtf8(writer.LastError());
      // Falls back to a generic reason when the writer reports none.
      if (message.empty()) message = "Die Seite kann nicht angelegt werden.";
      return false;
    }
    // Progress gets the pages of all passes so far, which makes the count run on across paper
    // kinds.
    progress.Update(pagesBefore + writer.PagesWritten() - start);
  }
  // Fewer pages than counted is treated the same as more: the list changed during output.
  if (writer.PagesWritten() - start != forms) {
    message = "Die Auftragsliste hat sich während der Ausgabe geändert: " + path;
    return false;
  }
  return true;
}

}  // namespace

// Uses a fresh writer and progress line for a single paper kind, with pagesBefore at zero, so the
// progress covers this job alone.
bool WriteOrderListPaper(const std::string& path, FormKind defaultKind, FormKind paper, int64_t forms,
                         CPrintJob& job, std::string& message) {
  FormPageWriter writer(job);
  Progress progress(forms);
  return WriteOrders(path, defaultKind, paper, forms, writer, progress, 0, message);
}

// Writes all paper kinds into one job with one shared writer and progress line. A kind with no
// forms is skipped and gets no PaperPages entry.
bool WriteOrderListPages(const std::string& path, FormKind defaultKind, const OrderListCount& count, CPrintJob& job,
                         std::vector<PaperPages>* pages, std::string& message) {
  FormPageWriter writer(job);
  Progress progress(count.forms);
  for (const FormKind paper : kPaperOrder) {
    const int64_t forms = count.formsOfKind[paper];
    if (forms == 0) continue;
    // Page numbers start at 1: after 12 pages the next paper kind's first page is 13, and its last
    // is whatever the writer has reached afterwards.
    const int64_t first = writer.PagesWritten() + 1;
    if (!WriteOrders(path, defaultKind, paper, forms, writer, progress, writer.PagesWritten(), message)) return false;
    if (pages) pages->push_back(PaperPages{paper, first, writer.PagesWritten()});
  }
  return true;
}

namespace {

// An empty result means failure, with the reason left in `message`.
std::string QueueFor(const BatchRequest& req, std::string& message) {
  // A queue named in the request wins; otherwise the system's default queue is used.
  const std::string queue = req.queue ? *req.queue : platform::DefaultPrinterQueue();
  if (queue.empty()) {
    message = "Es ist kein Drucker eingerichtet; bitte mit --printer eine Druckerwarteschlange nennen.";
    return {};
  }
  // Asked before anything is drawn: a refusing or missing printer is named at once.
  const platform::QueueStatus status = platform::GetQueueStatus(queue);
  if (status.state != platform::QueueState::kReady) {
    message = platform::QueueRefusalText(queue, status);
    return {};
  }
  return queue;
}

std::unique_ptr<platform::PrinterDC> OpenPrinter(const std::string& queue, std::string& message) {
  auto dc = platform::PrinterDC::ForQueue(queue);
  // No queue status is at hand here, so the refusal text is built with an unknown state.
  if (!dc) message = platform::QueueRefusalText(queue, platform::QueueStatus{platform::QueueState::kUnknown, {}});
  return dc;
}

// For example, (3, 3) gives "Seite 3" and (1, 12) gives "Seiten 1–12".
std::string PageRange(int64_t first, int64_t last) {
  return first == last ? "Seite " + std::to_string(first)
                       : "Seiten " + std::to_string(first) + "–" + std::to_string(last);
}

// Every page of the PDF writer allocates and frees a few large buffers. By default glibc hands
// that memory back to the kernel after each page and takes page faults to get it again for the
// next: a third of a long run. Keeping a few megabytes instead leaves the memory flat.
void KeepFreedMemoryForTheNextPage() {
#ifdef __GLIBC__
  // Freed memory at the top of the heap is kept until more than 64 MiB piles up.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // A fixed threshold of 32 MiB makes allocations below it come from the heap, where they can be
  // reused, rather than from separate mappings.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Each time the heap grows, 16 MiB extra is requested, which saves repeated small extensions.
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

namespace {

// One job per paper kind. Every job is rendered whole into its spool file before the first is
// sent, so a list that fails halfway (changed, a full temporary folder) sends nothing at all.
struct SentJob {
  std::string queue;
  // The job number as the spooler reported it; together with the queue it identifies the job to
  // wait for.
  int id;
  std::string title;  // UTF-8
};

// Takes the queue, the job number and the title as they stand after the job was sent.
SentJob SentJobOf(const CPrintJob& job) { return {job.QueueName(), job.JobId(), text::ToUtf8(job.DocName())}; }

// The printer's word on every sent job, within one wait for all of them.
int AwaitJobs(const std::vector<SentJob>& jobs, int seconds, std::vector<std::string>* report, std::string& message) {
  // A single deadline is shared by all jobs: each wait gets only the time left, floored at zero,
  // so the jobs after a slow one are only polled.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::vector<std::string> texts;
  bool notPrinted = false;
  for (const SentJob& job : jobs) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const platform::JobStatus status =
        platform::WaitForJob(job.queue, job.id, std::max(left, std::chrono::milliseconds(0)));
    // One job not printed makes the whole result a failure, but the remaining jobs are still asked
    // so the message can cover each of them.
    notPrinted = notPrinted || platform::JobNotPrinted(status.state);
    texts.push_back(platform::JobStatusText(job.queue, job.id, job.title, status, seconds));
  }
  if (!notPrinted) {
    // When every job printed, the status texts go to the report and the exit code is 0.
    if (report) report->insert(report->end(), texts.begin(), texts.end());
    return 0;
  }
  message.clear();
  // On failure all status texts, including those of printed jobs, are joined with spaces into the
  // message; the report is left unchanged.
  for (const std::string& t : texts) message += (message.empty() ? "" : " ") + t;
  return kHeadlessNotPrinted;
}

bool PrintOrderList(const BatchRequest& req, const std::string& queue, const OrderListCount& count,
                    std::vector<std::string>* report, std::string& message, std::vector<SentJob>& sentJobs) {
  const FormKind kind = static_cast<FormKind>(req.form);
  std::vector<std::unique_ptr<CPrintJob>> jobs;
  std::vector<FormKind> papers;
  for (const FormKind paper : kPaperOrder) {
    const int64_t forms = count.formsOfKind[paper];
    if (forms == 0) continue;
    // A new printer device is opened for each job, because BeginDocumentOn takes ownership of the
    // one it is given.
    auto dc = OpenPrinter(queue, message);
    if (!dc) return false;
    auto job = std::make_unique<CPrintJob>();
    // Each job is rendered and completed in full before the next. On failure this returns, and the
    // jobs built so far are destroyed without being sent.
    if (!job->BeginDocumentOn(std::move(dc), PaperJobTitle(paper, forms)) ||
        !WriteOrderListPaper(*req.batchPath, kind, paper, forms, *job, message) || !job->Complete()) {
      // A message from the writer or the list check is kept; the job's own error is used only when
      // none was set.
      if (message.empty()) message = text::ToUtf8(job->LastError());
      return false;
    }
    jobs.push_back(std::move(job));
    papers.push_back(paper);
  }
  std::string sent;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string what = text::ToUtf8(PaperCount(papers[i], count.formsOfKind[papers[i]]));
    // Sending happens only in this second loop, once every job has been rendered.
    if (!jobs[i]->Finish()) {
      message = text::ToUtf8(jobs[i]->LastError());
      // When a later send fails, the message names the paper kinds that already went to the
      // printer.
      if (!sent.empty()) message += " Bereits gesendet: " + sent + ".";
      return false;
    }
    sent += (sent.empty() ? "" : ", ") + what;
    // Only jobs whose Finish succeeded are recorded for waiting.
    sentJobs.push_back(SentJobOf(*jobs[i]));
    if (report) report->push_back("Druckauftrag an \u201E" + queue + "\u201C: " + text::ToUtf8(PaperJobTitle(papers[i], count.formsOfKind[papers[i]])));
  }
  return true;
}

}  // namespace

int RunBatchOutput(const BatchRequest& req, std::string& message, std::vector<std::string>* report) {
  // The allocator is tuned before the first page is drawn, so every page benefits.
  KeepFreedMemoryForTheNextPage();
  const FormKind kind = static_cast<FormKind>(req.form);

  // Everything the input can refuse is refused before a file or a print job exists.
  if (req.pdfPath) {
    std::vector<std::string> inputs;
    if (req.batchPath) inputs.push_back(*req.batchPath);
    if (req.entryPath) inputs.push_back(*req.entryPath);
    // The output path is checked together with the input paths, before anything is read or
    // written.
    if (!CheckOutputFile(*req.pdfPath, inputs, message)) return kHeadlessBadInput;
  }
  OrderListCount count;
  FormEntry single;
  single.formKind = kind;
  if (req.batchPath) {
    if (!CheckOrderListFile(*req.batchPath, kind, count, message, req.allowCut)) return kHeadlessBadInput;
  } else if (req.entryPath && !ImportEntryFile(*req.entryPath, single)) {
    message = "Die Eintragsdatei kann nicht gelesen werden: " + *req.entryPath;
    return kHeadlessBadInput;
  }
  if (!req.batchPath && !req.calibration) {
    Cents fee = 0;
    // The fee and amount of a single entry are checked here; a list has already had them checked
    // row by row in CheckOrderListFile.
    if (!CheckFee(fee, message) || !CheckEntryAmount(single, fee, message)) return kHeadlessBadInput;
  }
  if (!req.batchPath && !req.calibration && !req.allowCut) {
    TextFitter fitter;
    CDate today;
    today.SetToday();
    single.datum = today.Format();
    const std::vector<CutField> cut = CutFieldsOf(single, CachedDataIni(), fitter);
    if (!cut.empty()) {
      message = RefuseCutMessage(cut, 0);
      return kHeadlessBadInput;
    }
  }

  std::string queue;
  if (req.print) {
    queue = QueueFor(req, message);
    if (queue.empty()) return kHeadlessBadInput;
    if (req.batchPath) {
      std::vector<SentJob> sent;
      // A list sent to a printer takes its own path, one job per paper kind, and never reaches the
      // single job below.
      if (!PrintOrderList(req, queue, count, report, message, sent)) return kHeadlessBadInput;
      // A wait is done only when the request names one; its presence counts, not its value, so
      // zero seconds still asks each job once.
      return req.waitSeconds ? AwaitJobs(sent, *req.waitSeconds, report, message) : 0;
    }
  }

  std::unique_ptr<platform::PrinterDC> dc =
      req.pdfPath ? platform::PrinterDC::ForPdfFile(*req.pdfPath) : OpenPrinter(queue, message);
  if (!dc) return kHeadlessBadInput;
  std::vector<PaperPages> pages;
  bool ok = false;
  CPrintJob job;
  const char* docName = req.calibration ? "Kalibrierblatt" : req.batchPath ? "Formulare" : "Formular";
  if (job.BeginDocumentOn(std::move(dc), docName)) {
    if (req.calibration) {
      const CDataIni ini;
      // The calibration sheet uses the stored offsets from data.ini.
      const int32_t offsetY = ini.Get(settings::keys::kJustifyY);
      const int32_t offsetX = ini.Get(settings::keys::kJustifyX);
      // The sheet draws onto a page that has already been started, so the page must be opened
      // first.
      ok = job.NewPage();
      if (ok) PrintCalibrationSheet(job, kind, offsetX, offsetY);
    } else if (req.batchPath) {
      // Only this branch fills `pages`, so page ranges are reported just for an order list written
      // into one job.
      ok = WriteOrderListPages(*req.batchPath, kind, count, job, &pages, message);
    } else {
      FormPageWriter writer(job);
      ok = writer.Write(single, false);
    }
    // A job given up before Finish is dropped unprinted, its file removed, by the job itself.
    ok = ok && job.Finish();
  }
  if (!ok) {
    // The message falls back in steps: one already set, then the job's error, then a generic text
    // for the file or the printer.
    if (message.empty()) message = text::ToUtf8(job.LastError());
    if (message.empty()) message = req.pdfPath ? "Die Ausgabedatei kann nicht geschrieben werden: " + *req.pdfPath
                                               : std::string("Der Druck ist fehlgeschlagen.");
    return kHeadlessBadInput;
  }
  if (report) {
    // Each range is counted from its first and last page; pages 13 to 20, for example, count as 8
    // forms.
    for (const PaperPages& p : pages)
      report->push_back(PageRange(p.first, p.last) + ": " + text::ToUtf8(PaperCount(p.paper, p.last - p.first + 1)));
  }
  // Waits on the single job just sent, through the same reporting as list jobs.
  if (req.print && req.waitSeconds) return AwaitJobs({SentJobOf(job)}, *req.waitSeconds, report, message);
  return 0;
}

}  // namespace output
