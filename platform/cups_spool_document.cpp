/*
 * Makes a CUPS print job out of a PDF. SpoolDocument::Begin creates a temporary file and a
 * QPdfWriter that writes into it. The caller paints on Device(), calling NewPage between pages.
 * Complete then finishes the PDF and closes the file, and Submit hands the file to SubmitPdf with
 * A4 paper and the copy count. Failures come back as text in the caller's error string.
 */
#include <QPdfWriter>

#include "platform/cups_spooler.h"
#include "platform/output_device.h"
#include "platform/qt_text.h"
#include "platform/spooler.h"
#include "settings/output_file.h"

namespace platform {
namespace {

// The job is drawn by our own PDF writer into a spool file of its own, which goes to CUPS whole.
class CupsSpoolDocument : public SpoolDocument {
 public:
  CupsSpoolDocument(const std::string& queue, int copies, const std::string& title)
      : queue_(queue), copies_(copies), title_(title) {}

  bool Open(const QPageLayout& layout, int dpi, std::string& error) {
    const std::string folder = settings::TemporaryFolder();
    if (file_.CreateTemporary(folder) != settings::OutputStatus::kOk) {
      error = "Die Druckdatei kann nicht angelegt werden (" + folder + "): " + settings::ErrnoText(file_.Error());
      return false;
    }
    io_ = std::make_unique<OutputDevice>(file_);
    writer_ = std::make_unique<QPdfWriter>(io_.get());
    writer_->setResolution(dpi);
    writer_->setPageLayout(layout);
    writer_->setCreator(QStringLiteral("Borvenda"));
    writer_->setTitle(QString::fromUtf8(title_.c_str()));
    return true;
  }

  // Valid only between a successful Open and Complete, since writer_ is reset in Complete.
  QPaintDevice& Device() override { return *writer_; }
  bool NewPage() override { return writer_->newPage(); }

  std::string DrawError() override {
    if (!file_.Failed()) return {};
    return "Die Druckdatei kann nicht geschrieben werden (" + settings::TemporaryFolder() +
           "): " + settings::ErrnoText(file_.Error());
  }

  bool Complete(bool painted, std::string& error) override {
    // The writer is destroyed first so it finishes the PDF into the device, and the device is
    // flushed before it goes. The error code is read before Close, which could change it. A job on
    // which nothing was painted fails as well.
    writer_.reset();
    io_->FlushAll();
    io_.reset();
    const int code = file_.Error();
    if (!painted || !file_.Close()) {
      error = "Die Druckdatei kann nicht geschrieben werden (" + settings::TemporaryFolder() +
              "): " + settings::ErrnoText(code);
      return false;
    }
    return true;
  }

  int Submit(std::string& error) override {
    std::vector<std::pair<std::string, std::string>> options{{"media", "A4"}};
    // The copies option is sent only for more than one copy, so a single copy leaves the queue's
    // own setting in force.
    if (copies_ > 1) options.emplace_back("copies", std::to_string(copies_));
    return SubmitPdf(queue_, file_.TempPath(), title_, options, error);
  }

 private:
  std::string queue_;
  int copies_;
  std::string title_;
  // Removed with this document: the spooler keeps its own copy of a submitted job.
  settings::OutputFile file_;
  std::unique_ptr<OutputDevice> io_;
  std::unique_ptr<QPdfWriter> writer_;
};

}  // namespace

std::unique_ptr<SpoolDocument> SpoolDocument::Begin(const std::string& queue, const QPageLayout& layout, int dpi,
                                                    int copies, const std::string& title, std::string& error) {
  auto document = std::make_unique<CupsSpoolDocument>(queue, copies, title);
  // On failure the error is already filled in and the caller gets null.
  if (!document->Open(layout, dpi, error)) return nullptr;
  return document;
}

}  // namespace platform
