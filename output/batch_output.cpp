#include "output/batch_output.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "form/compose.h"
#include "form/entry_file.h"
#include "form/layout.h"
#include "form/order_list.h"
#include "output/calibration_sheet.h"
#include "output/form_page_writer.h"
#include "output/headless.h"
#include "output/output_file.h"
#include "output/print_job.h"
#include "output/text_fit.h"
#include "platform/printer.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"
#include "store/date.h"
#include "text/cp1252.h"

namespace output {
namespace {

struct BatchRequest {
  std::optional<std::string> pdfPath;  // else printing
  bool print = false;
  std::optional<std::string> queue;
  std::optional<std::string> batchPath;
  std::optional<std::string> entryPath;
  bool calibration = false;
  bool allowCut = false;
  int form = 0;
};

constexpr int64_t kProgressAbove = 100;

bool ParseBatchRequest(const std::vector<std::string>& args, BatchRequest& req, std::string& message) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    if (opt == "--print") {
      req.print = true;
      continue;
    }
    if (opt == "--calibration") {
      req.calibration = true;
      continue;
    }
    if (opt == "--allow-cut") {
      req.allowCut = true;
      continue;
    }
    const bool takesValue =
        opt == "--pdf" || opt == "--printer" || opt == "--batch" || opt == "--entry" || opt == "--form";
    if (!takesValue) {
      message = opt == "--png" || opt == "--width"
                    ? "Die Option " + opt + " gilt nicht mit --print, --batch oder --calibration."
                    : "Unbekannte Option: " + opt;
      return false;
    }
    if (i + 1 >= args.size()) {
      message = "Zur Option " + opt + " fehlt der Wert.";
      return false;
    }
    const std::string& value = args[++i];
    if (opt == "--pdf") {
      req.pdfPath = value;
    } else if (opt == "--printer") {
      req.queue = value;
    } else if (opt == "--batch") {
      req.batchPath = value;
    } else if (opt == "--entry") {
      req.entryPath = value;
    } else if (!ParseBoundedNumber(value, 0, 4, req.form)) {
      message = "Die Formularart muss eine Zahl von 0 bis 4 sein, nicht \"" + value + "\".";
      return false;
    }
  }
  if (req.print == req.pdfPath.has_value()) {
    message = "Bitte eine Ausgabe angeben: --pdf DATEI oder --print.";
    return false;
  }
  if (req.pdfPath && req.pdfPath->empty()) {
    message = "Der Name der Ausgabedatei fehlt.";
    return false;
  }
  if (req.queue && !req.print) {
    message = "Die Option --printer gilt nur mit --print.";
    return false;
  }
  if (req.calibration + req.batchPath.has_value() + req.entryPath.has_value() > 1) {
    message = "Bitte nur eines angeben: --batch, --entry oder --calibration.";
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The forms of one entry as they will be printed: a parcel form with its voucher.
std::vector<CutField> CutFieldsOf(FormEntry entry, const CachedDataIni& ini, TextFitter& fitter) {
  std::vector<CutField> cut;
  for (;;) {
    FormLayout layout = GetFormLayout(entry.formKind);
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
  std::ifstream file;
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
  const CachedDataIni ini;
  TextFitter fitter;
  CDate today;
  today.SetToday();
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
      message = RefuseCutMessage(cut, list.RowLine());
      return false;
    }
  }
}

}  // namespace

// The validating pass over the whole list.
bool CheckOrderListFile(const std::string& path, FormKind defaultKind, OrderListCount& count, std::string& message,
                        bool allowCut) {
  std::ifstream file;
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
      message = "Die Auftragsliste ist größer als " + std::to_string(kMaxOrderListBytes >> 20) + " MB: " + path;
      return false;
  }
  OrderListError error;
  if (!CheckOrderList(file, defaultKind, count, error)) {
    message = text::ToUtf8(FormatOrderListError(error));
    return false;
  }
  if (count.rows == 0) {
    message = "Die Auftragsliste enthält keine Aufträge: " + path;
    return false;
  }
  return allowCut || CheckNothingCut(path, defaultKind, message);
}

namespace {

class Progress {
 public:
  explicit Progress(int64_t total) : total_(total), shown_(total > kProgressAbove && ::isatty(STDERR_FILENO)) {}
  void Update(int64_t done) {
    if (!shown_ || (done != total_ && done % 25 != 0)) return;
    std::fprintf(stderr, "\rFormulare: %lld von %lld", static_cast<long long>(done), static_cast<long long>(total_));
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  int64_t total_;
  bool shown_;
};

// The second pass, row by row as printed. The file is read again, so every row is checked again:
// a list changed since the first pass stops the job rather than printing something unchecked.
bool WriteOrders(const std::string& path, FormKind defaultKind, int64_t forms, FormPageWriter& writer,
                 std::string& message) {
  std::ifstream file;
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
  Progress progress(forms);
  FormEntry entry;
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) break;
    if (row == OrderList::Row::kError) {
      message = text::ToUtf8(FormatOrderListError(error));
      return false;
    }
    if (writer.PagesWritten() + FormsPerOrder(entry.formKind) > forms) break;
    if (!writer.Write(entry, true)) {
      message = "Die Seite kann nicht angelegt werden.";
      return false;
    }
    progress.Update(writer.PagesWritten());
  }
  if (writer.PagesWritten() != forms) {
    message = "Die Auftragsliste hat sich während der Ausgabe geändert: " + path;
    return false;
  }
  return true;
}

}  // namespace

bool WriteOrderListPages(const std::string& path, FormKind defaultKind, int64_t forms, CPrintJob& job,
                         std::string& message) {
  FormPageWriter writer(job);
  return WriteOrders(path, defaultKind, forms, writer, message);
}

namespace {

std::unique_ptr<platform::PrinterDC> OpenPrinter(const BatchRequest& req, std::string& message) {
  const std::string queue = req.queue ? *req.queue : platform::DefaultPrinterQueue();
  if (queue.empty()) {
    message = "Es ist kein Drucker eingerichtet; bitte mit --printer eine Druckerwarteschlange nennen.";
    return nullptr;
  }
  auto dc = platform::PrinterDC::ForQueue(queue);
  if (!dc) message = "Den Drucker \"" + queue + "\" gibt es nicht.";
  return dc;
}

// Every page of the PDF writer allocates and frees a few large buffers. By default glibc hands
// that memory back to the kernel after each page and takes page faults to get it again for the
// next: a third of a long run. Keeping a few megabytes instead leaves the memory flat.
void KeepFreedMemoryForTheNextPage() {
#ifdef __GLIBC__
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

bool IsBatchRequest(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--print" || a == "--batch" || a == "--calibration") return true;
  return false;
}

int RunBatchOutput(const std::vector<std::string>& args, std::string& message) {
  KeepFreedMemoryForTheNextPage();
  BatchRequest req;
  if (!ParseBatchRequest(args, req, message)) return kHeadlessBadInput;
  const FormKind kind = static_cast<FormKind>(req.form);

  // Everything the input can refuse is refused before a file or a print job exists.
  OrderListCount count;
  FormEntry single;
  single.formKind = kind;
  if (req.batchPath) {
    if (!CheckOrderListFile(*req.batchPath, kind, count, message, req.allowCut)) return kHeadlessBadInput;
  } else if (req.entryPath && !ImportEntryFile(*req.entryPath, single)) {
    message = "Die Eintragsdatei kann nicht gelesen werden: " + *req.entryPath;
    return kHeadlessBadInput;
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

  std::unique_ptr<platform::PrinterDC> dc;
  const std::string temp = req.pdfPath ? TempPathFor(*req.pdfPath) : std::string();
  if (req.pdfPath) {
    dc = platform::PrinterDC::ForPdfFile(temp);
  } else {
    dc = OpenPrinter(req, message);
    if (!dc) return kHeadlessBadInput;
  }

  bool ok = false;
  {
    CPrintJob job;
    const char* docName = req.calibration ? "Kalibrierblatt" : req.batchPath ? "Formulare" : "Formular";
    if (job.BeginDocumentOn(std::move(dc), docName)) {
      if (req.calibration) {
        const CDataIni ini;
        const int32_t offsetY = ini.GetInt(settings_keys::kJustifyY, settings_keys::kJustifyDefault);
        const int32_t offsetX = ini.GetInt(settings_keys::kJustifyX, settings_keys::kJustifyDefault);
        ok = job.NewPage();
        if (ok) PrintCalibrationSheet(job, kind, offsetX, offsetY);
      } else {
        if (req.batchPath) {
          ok = WriteOrderListPages(*req.batchPath, kind, count.forms, job, message);
        } else {
          FormPageWriter writer(job);
          ok = writer.Write(single, false);
        }
      }
      // A job given up before Finish is dropped unprinted by the job itself.
      ok = ok && job.Finish();
    }
  }
  if (req.pdfPath) {
    if (!ok) DiscardOutput(temp);
    if (!ok || !PublishOutput(temp, *req.pdfPath)) {
      if (message.empty() || ok) message = "Die Ausgabedatei kann nicht geschrieben werden: " + *req.pdfPath;
      return kHeadlessBadInput;
    }
  } else if (!ok) {
    if (message.empty()) message = "Der Druck ist fehlgeschlagen.";
    return kHeadlessBadInput;
  }
  return 0;
}

}  // namespace output
