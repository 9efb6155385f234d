#include "platform/printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt_text.h"

namespace platform {
namespace {

std::optional<PrintDialogAnswer> nextAnswer;
int dialogRequests = 0;

void PrepareA4(QPrinter& printer, int orientation) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Origin at the printable area, as on a printer device context; the margin is the printer's own.
  printer.setFullPage(false);
}

}  // namespace

PrinterDC::PrinterDC() = default;

PrinterDC::~PrinterDC() {
  if (painter_ && painter_->isActive()) painter_->end();
}

std::vector<std::string> ListPrinterQueues() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string DefaultPrinterQueue() { return QPrinterInfo::defaultPrinterName().toStdString(); }

std::unique_ptr<PrinterDC> PrinterDC::ForQueue(const std::string& queueName, int orientation) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(queueName));
  if (info.isNull()) return nullptr;
  std::unique_ptr<PrinterDC> dc(new PrinterDC);
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::NativeFormat);
  PrepareA4(*printer, orientation);
  dc->printer_ = printer.get();
  dc->device_ = std::move(printer);
  return dc;
}

std::unique_ptr<PrinterDC> PrinterDC::ForQueueNumber(int number, int orientation) {
  const auto names = ListPrinterQueues();
  if (number < 1 || number > static_cast<int>(names.size())) return nullptr;
  return ForQueue(names[static_cast<size_t>(number - 1)], orientation);
}

std::unique_ptr<PrinterDC> PrinterDC::ForPdfFile(const std::string& path, int dpi) {
  std::unique_ptr<PrinterDC> dc(new PrinterDC);
  auto writer = std::make_unique<QPdfWriter>(PathToQString(path));
  writer->setResolution(dpi);
  writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer->setCreator(QStringLiteral("Borvenda"));
  dc->device_ = std::move(writer);
  return dc;
}

std::unique_ptr<PrinterDC> PrinterDC::FromPrintDialog(int orientation) {
  ++dialogRequests;
  if (nextAnswer) {
    const PrintDialogAnswer answer = *nextAnswer;
    nextAnswer.reset();
    if (!answer.accept) return nullptr;
    if (!answer.pdfFile.empty()) return ForPdfFile(answer.pdfFile);
    if (!answer.queueName.empty()) return ForQueue(answer.queueName, orientation);
    const QString def = QPrinterInfo::defaultPrinterName();
    return def.isEmpty() ? nullptr : ForQueue(def.toStdString(), orientation);
  }
  std::unique_ptr<PrinterDC> dc(new PrinterDC);
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  PrepareA4(*printer, orientation);
  QPrintDialog dialog(printer.get());
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  dc->printer_ = printer.get();
  dc->device_ = std::move(printer);
  return dc;
}

bool PrinterDC::StartDoc(const std::string& docName) {
  if (painter_) return false;
  if (printer_) printer_->setDocName(ToQString(docName));
  if (auto* pdf = dynamic_cast<QPdfWriter*>(device_.get())) pdf->setTitle(ToQString(docName));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(device_.get())) {
    painter_.reset();
    return false;
  }
  canvas_ = std::make_unique<Canvas>(*painter_);
  return true;
}

bool PrinterDC::StartPage() {
  if (!painter_ || !painter_->isActive()) return false;
  // QPainter::begin opened the first page already.
  if (pagesStarted_++ > 0 && !device_->newPage()) return false;
  return true;
}

bool PrinterDC::EndPage() { return painter_ && painter_->isActive(); }

bool PrinterDC::EndDoc() {
  if (!painter_ || !painter_->isActive()) return false;
  canvas_.reset();
  const bool ok = painter_->end();
  return ok && !(printer_ && printer_->printerState() == QPrinter::Error);
}

void PrinterDC::Abort() {
  canvas_.reset();
  if (printer_ && painter_ && painter_->isActive()) printer_->abort();
  if (painter_ && painter_->isActive()) painter_->end();
}

int PrinterDC::LogPixelsX() const { return device_->logicalDpiX(); }
int PrinterDC::LogPixelsY() const { return device_->logicalDpiY(); }

int PrinterDC::PhysicalOffsetX() const {
  if (!printer_) return 0;
  return printer_->pageRect(QPrinter::DevicePixel).toRect().left() -
         printer_->paperRect(QPrinter::DevicePixel).toRect().left();
}

int PrinterDC::PhysicalOffsetY() const {
  if (!printer_) return 0;
  return printer_->pageRect(QPrinter::DevicePixel).toRect().top() -
         printer_->paperRect(QPrinter::DevicePixel).toRect().top();
}

int PrinterDC::HorzRes() const { return device_->width(); }
int PrinterDC::VertRes() const { return device_->height(); }

Canvas& PrinterDC::GetCanvas() { return *canvas_; }

void SetNextPrintDialogAnswer(const PrintDialogAnswer& answer) { nextAnswer = answer; }
bool HasPendingPrintDialogAnswer() { return nextAnswer.has_value(); }
int GetPrintDialogRequestCount() { return dialogRequests; }

}  // namespace platform
