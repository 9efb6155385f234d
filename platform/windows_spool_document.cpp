#include <QPrinter>

#include <algorithm>

#include "platform/spooler.h"
#include "platform/windows_spooler.h"

namespace platform {
namespace {

// The job is drawn through Qt's Windows print support: the spooler opens the job at the first
// page and has it whole when the painter ends. Its number is found by the document name, the
// only handle Qt leaves to it: the one job of that name that was not there before.
class WindowsSpoolDocument : public SpoolDocument {
 public:
  WindowsSpoolDocument(const std::string& queue, const std::string& title)
      : queue_(queue), title_(title), printer_(QPrinter::HighResolution) {}

  bool Open(const QPageLayout& layout, int dpi, int copies, std::string& error) {
    printer_.setPrinterName(QString::fromUtf8(queue_.c_str()));
    if (!printer_.isValid()) {
      error = QueueRefusalText(queue_, QueueStatus{QueueState::kUnknown, {}});
      return false;
    }
    printer_.setOutputFormat(QPrinter::NativeFormat);
    printer_.setResolution(dpi);
    printer_.setPageLayout(layout);
    printer_.setCopyCount(std::max(1, copies));
    printer_.setDocName(QString::fromUtf8(title_.c_str()));
    earlier_ = FindJobsByDocumentName(queue_, title_);
    return true;
  }

  QPaintDevice& Device() override { return printer_; }

  void Opened() override { FindJob(); }
  bool NewPage() override { return printer_.newPage(); }

  std::string DrawError() override {
    if (printer_.printerState() != QPrinter::Error) return {};
    return WithSpoolerReason("Der Drucker " + QuotedQueueName(queue_) + " nimmt keine Aufträge an",
                             "die Windows-Druckwarteschlange bricht den Auftrag ab");
  }

  bool Complete(bool painted, std::string& error) override {
    if (!painted) {
      error = WithSpoolerReason("Der Drucker " + QuotedQueueName(queue_) + " nimmt keine Aufträge an",
                                "die Windows-Druckwarteschlange hat den Auftrag nicht angenommen");
      return false;
    }
    return true;
  }

  int Submit(std::string& error) override {
    if (jobId_ > 0) return jobId_;
    error = "Der Auftrag " + QuotedQueueName(title_) + " an den Drucker " + QuotedQueueName(queue_) +
            " ist in der Windows-Druckwarteschlange nicht zu finden; ob er gedruckt wird, ist nicht bekannt. "
            "Bitte am Drucker nachsehen.";
    return 0;
  }

  ~WindowsSpoolDocument() override {
    // A job that was not completed is taken back from the spooler.
    if (printer_.printerState() == QPrinter::Active) printer_.abort();
  }

 private:
  // The job is in the list from its first page until the printer is done with it: looked for
  // when it opens, since a fast printer may finish it as soon as it ends.
  void FindJob() {
    for (const int id : FindJobsByDocumentName(queue_, title_)) {
      if (std::find(earlier_.begin(), earlier_.end(), id) == earlier_.end()) jobId_ = std::max(jobId_, id);
    }
  }

  std::string queue_;
  std::string title_;
  QPrinter printer_;
  std::vector<int> earlier_;
  int jobId_ = 0;
};

}  // namespace

std::unique_ptr<SpoolDocument> SpoolDocument::Begin(const std::string& queue, const QPageLayout& layout, int dpi,
                                                    int copies, const std::string& title, std::string& error) {
  auto document = std::make_unique<WindowsSpoolDocument>(queue, title);
  if (!document->Open(layout, dpi, copies, error)) return nullptr;
  return document;
}

}  // namespace platform
