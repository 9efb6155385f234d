/*
 * A PrinterDC is made by one of the static factories, which fill either queue_ or target_, plus
 * the page layout, resolution and copies. StartDoc builds one of two chains. For a queue, it is a
 * SpoolDocument. For a file, it is an OutputFile, then an OutputDevice, then a QPdfWriter. On
 * either chain it opens a QPainter and a Canvas. StartPage checks for write errors after every
 * page. CompleteDoc ends the painter and closes the spool or file, and Submit then hands the job
 * to the spooler or commits the file. The dialog function, the test answer, the request count and
 * the job handler are shared by the whole process.
 */
#include "platform/printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/output_device.h"
#include "platform/qt_text.h"
#include "platform/spooler.h"
#include "settings/output_file.h"
#include "text/cp1252.h"

#include <algorithm>

namespace platform {
namespace {

// A one-shot answer: FromPrintDialog takes it and clears it.
std::optional<PrintDialogAnswer> nextAnswer;
// Counts every FromPrintDialog call, including those answered in advance.
int dialogRequests = 0;
PrintDialogFunction printDialog;
JobSubmittedFunction jobSubmitted;

// A page starts with 10 points of margin on every side, widened where the driver needs more (the
// margins Qt's printing gave a queue, so a page lands where it always did).
constexpr double kDefaultMarginPt = 10.0;

}  // namespace

PrinterDC::PrinterDC() = default;

// The canvas holds the painter, so it goes first, and an active painter is ended before its device
// is freed.
PrinterDC::~PrinterDC() {
  canvas_.reset();
  if (painter_ && painter_->isActive()) painter_->end();
}

std::unique_ptr<PrinterDC> PrinterDC::ForQueueWithSetup(const std::string& queue, const QPageLayout& layout, int dpi,
                                                        int copies) {
  std::unique_ptr<PrinterDC> dc(new PrinterDC);
  dc->queue_ = queue;
  dc->layout_ = layout;
  dc->dpi_ = dpi;
  // A count below 1 becomes 1.
  dc->copies_ = std::max(1, copies);
  return dc;
}

std::unique_ptr<PrinterDC> PrinterDC::ForQueue(const std::string& queueName, int orientation) {
  const std::vector<std::string> queues = ListPrinterQueues();
  // An unknown name gives null before the print system is asked for margins.
  if (std::find(queues.begin(), queues.end(), queueName) == queues.end()) return nullptr;
  // The document itself is written by our PDF writer and handed to the spooler by us; the queue
  // gives only its unprintable margins. Origin at the printable area, as on a printer device
  // context.
  const SheetMargins least = A4PrintableMargins(queueName);
  const QMarginsF minimum(least.left, least.top, least.right, least.bottom);
  // Each side of used is at least the printable minimum, because QueueMargins takes the larger
  // value on every side.
  const SheetMargins used = QueueMargins(queueName);
  const QMarginsF margins(used.left, used.top, used.right, used.bottom);
  const QPageLayout layout(QPageSize(QPageSize::A4), orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                           margins, QPageLayout::Point, minimum);
  return ForQueueWithSetup(queueName, layout, kQueueDpi, 1);
}

SheetMargins PrinterDC::QueueMargins(const std::string& queueName) {
  const SheetMargins least = A4PrintableMargins(queueName);
  // For example, a least left margin of 4.2 pt gives 10 pt, and a least top margin of 12.5 pt
  // stays 12.5 pt.
  return {std::max(kDefaultMarginPt, least.left), std::max(kDefaultMarginPt, least.top),
          std::max(kDefaultMarginPt, least.right), std::max(kDefaultMarginPt, least.bottom)};
}

SheetMargins PrinterDC::UnprintableMargins() const {
  // For a PDF file these are all zero, because ForPdfFile sets no margins.
  const QMarginsF m = layout_.margins(QPageLayout::Point);
  return {m.left(), m.top(), m.right(), m.bottom()};
}

std::unique_ptr<PrinterDC> PrinterDC::ForQueueNumber(int number, int orientation) {
  const auto names = ListPrinterQueues();
  // Number 1 gives names[0]; 0 or anything past the list size gives null.
  if (number < 1 || number > static_cast<int>(names.size())) return nullptr;
  return ForQueue(names[static_cast<size_t>(number - 1)], orientation);
}

std::unique_ptr<PrinterDC> PrinterDC::ForPdfFile(const std::string& path, int dpi) {
  std::unique_ptr<PrinterDC> dc(new PrinterDC);
  dc->target_ = path;
  dc->dpi_ = dpi;
  // With zero margins, the paint rectangle is the whole sheet, so both physical offsets are 0.
  dc->layout_ = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
  return dc;
}

std::unique_ptr<PrinterDC> PrinterDC::FromPrintDialog(int orientation) {
  ++dialogRequests;
  // The checks run in this order: refused, then PDF file (at 600 dpi), then named queue, then
  // default queue. An empty default gives null.
  if (nextAnswer) {
    const PrintDialogAnswer answer = *nextAnswer;
    nextAnswer.reset();
    if (!answer.accept) return nullptr;
    if (!answer.pdfFile.empty()) return ForPdfFile(answer.pdfFile);
    if (!answer.queueName.empty()) return ForQueue(answer.queueName, orientation);
    const std::string def = DefaultPrinterQueue();
    return def.empty() ? nullptr : ForQueue(def, orientation);
  }
  // Without a window program there is nobody to ask.
  return printDialog ? printDialog(orientation) : nullptr;
}

// Only the setup is copied. The painter, file, spool, error, page count and job id start fresh, so
// the copy can run StartDoc again.
std::unique_ptr<PrinterDC> PrinterDC::CloneSetup() const {
  std::unique_ptr<PrinterDC> dc(new PrinterDC);
  dc->queue_ = queue_;
  dc->target_ = target_;
  dc->layout_ = layout_;
  dc->dpi_ = dpi_;
  dc->copies_ = copies_;
  return dc;
}

bool PrinterDC::Fail(const std::string& error) {
  error_ = error;
  return false;
}

bool PrinterDC::StartDoc(const std::string& docName) {
  // Refuses while a painter exists or the document is completed. After Abort, both are cleared.
  if (painter_ || completed_) return Fail("Der Druck wurde bereits begonnen.");
  error_.clear();
  docName_ = docName;
  QPaintDevice* device = nullptr;
  if (!queue_.empty()) {
    // Asked before the first page: a refusing printer is named at once, not after a long job.
    const QueueStatus status = GetQueueStatus(queue_);
    // Any state other than ready becomes the QueueRefusalText sentence.
    if (status.state != QueueState::kReady) return Fail(QueueRefusalText(queue_, status));
    std::string error;
    // docName is code page 1252, and the spooler gets the title as UTF-8.
    spool_ = SpoolDocument::Begin(queue_, layout_, dpi_, copies_, text::ToUtf8(docName), error);
    if (!spool_) return Fail(error);
    device = &spool_->Device();
  } else {
    file_ = std::make_unique<settings::OutputFile>();
    const settings::OutputStatus status = file_->Create(target_);
    if (status != settings::OutputStatus::kOk) return Fail(settings::OutputStatusText(status, target_, file_->Error()));
    // Writes from the PDF writer go through the buffered device into the checked writes of the
    // output file, so a full disk shows up in file_->Failed().
    io_ = std::make_unique<OutputDevice>(*file_);
    device_ = std::make_unique<QPdfWriter>(io_.get());
    device_->setResolution(dpi_);
    device_->setPageLayout(layout_);
    device_->setCreator(QStringLiteral("Borvenda"));
    device_->setTitle(ToQString(docName));
    device = device_.get();
  }
  painter_ = std::make_unique<QPainter>();
  // On failure, Abort drops the spool or output file made above, so nothing is left behind.
  if (!painter_->begin(device)) {
    painter_.reset();
    Abort();
    return Fail("Das Dokument kann nicht begonnen werden.");
  }
  if (spool_) spool_->Opened();
  canvas_ = std::make_unique<Canvas>(*painter_);
  return true;
}

bool PrinterDC::StartPage() {
  if (!painter_ || !painter_->isActive()) return false;
  // QPainter::begin opened the first page already.
  if (pagesStarted_++ > 0 && !(spool_ ? spool_->NewPage() : device_->newPage())) return false;
  // A full disk shows while the pages are written, long before the end of a big job.
  if (spool_) {
    // An empty text means no drawing or write error so far.
    const std::string error = spool_->DrawError();
    if (error.empty()) return true;
    Abort();
    return Fail(error);
  }
  if (file_->Failed()) {
    const int error = file_->Error();
    Abort();
    return Fail(settings::OutputStatusText(settings::OutputStatus::kWriteFailed, target_, error));
  }
  return true;
}

// Does nothing with the page. It only reports whether the document is still open; the next
// StartPage opens the next page.
bool PrinterDC::EndPage() { return painter_ && painter_->isActive(); }

bool PrinterDC::CompleteDoc() {
  // Repeated calls after success succeed without doing anything again.
  if (completed_) return true;
  // Keeps the reason from an earlier failed StartDoc or StartPage, which already ran Abort.
  if (!painter_ || !painter_->isActive()) return Fail(error_.empty() ? "Das Dokument wurde nicht begonnen." : error_);
  canvas_.reset();
  const bool ended = painter_->end();
  painter_.reset();
  if (spool_) {
    std::string error;
    // The spool is told whether painter->end succeeded. On failure it is dropped, so nothing is
    // submitted.
    if (!spool_->Complete(ended, error)) {
      spool_.reset();
      return Fail(error);
    }
    completed_ = true;
    return true;
  }
  // The writer is destroyed before the device it writes into. The cast holds because StartDoc
  // always stores an OutputDevice in io_.
  device_.reset();
  static_cast<OutputDevice*>(io_.get())->FlushAll();
  io_.reset();
  const int error = file_->Error();
  // On success file_ stays alive, so that Submit can commit it.
  if (!ended || !file_->Close()) {
    file_.reset();
    return Fail(settings::OutputStatusText(settings::OutputStatus::kWriteFailed, target_, error));
  }
  completed_ = true;
  return true;
}

bool PrinterDC::Submit() {
  // Needs a successful CompleteDoc. After a first Submit, file_ and spool_ are gone, so a second
  // call fails here.
  if (!completed_ || !(file_ || spool_)) return Fail(error_.empty() ? "Das Dokument ist nicht fertig." : error_);
  if (queue_.empty()) {
    const settings::OutputStatus status = file_->Commit();
    const int error = file_->Error();
    file_.reset();
    if (status != settings::OutputStatus::kOk) return Fail(settings::OutputStatusText(status, target_, error));
    return true;
  }
  std::string error;
  jobId_ = spool_->Submit(error);
  // The spooler has its own copy now (or refused it): ours goes either way.
  spool_.reset();
  // Zero or a negative id counts as refused, and the spooler's sentence becomes LastError.
  if (jobId_ <= 0) return Fail(error);
  if (jobSubmitted) jobSubmitted(queue_, jobId_, text::ToUtf8(docName_));
  return true;
}

// Submit runs only when CompleteDoc succeeded.
bool PrinterDC::EndDoc() { return CompleteDoc() && Submit(); }

// Frees everything in dependency order: canvas, painter, writer, IO device, then file or spool,
// without committing or submitting. completed_ is cleared so StartDoc can run again.
void PrinterDC::Abort() {
  canvas_.reset();
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  device_.reset();
  io_.reset();
  file_.reset();
  spool_.reset();
  completed_ = false;
}

int PrinterDC::LogPixelsX() const { return dpi_; }
int PrinterDC::LogPixelsY() const { return dpi_; }

int PrinterDC::PhysicalOffsetX() const {
  // The margin in device pixels at dpi_: 10 pt at 1200 dpi is about 167 pixels.
  return layout_.paintRectPixels(dpi_).left() - layout_.fullRectPixels(dpi_).left();
}

int PrinterDC::PhysicalOffsetY() const {
  return layout_.paintRectPixels(dpi_).top() - layout_.fullRectPixels(dpi_).top();
}

// For A4 portrait with 10 pt margins, this is about (595 - 20) / 72 * 1200, roughly 9583 pixels.
int PrinterDC::HorzRes() const { return layout_.paintRectPixels(dpi_).width(); }
int PrinterDC::VertRes() const { return layout_.paintRectPixels(dpi_).height(); }

// Dereferences canvas_, so it may only be called between a successful StartDoc and CompleteDoc or
// Abort.
Canvas& PrinterDC::GetCanvas() { return *canvas_; }

void SetJobSubmittedHandler(JobSubmittedFunction handler) { jobSubmitted = std::move(handler); }

void SetPrintDialog(PrintDialogFunction dialog) { printDialog = std::move(dialog); }
void SetNextPrintDialogAnswer(const PrintDialogAnswer& answer) { nextAnswer = answer; }
bool HasPendingPrintDialogAnswer() { return nextAnswer.has_value(); }
int GetPrintDialogRequestCount() { return dialogRequests; }

}  // namespace platform
