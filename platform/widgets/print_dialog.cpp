/*
 * Sets up an A4 high-resolution printer, lets the user choose a queue or a PDF file in Qt's print
 * dialog, and wraps the choice in a PrinterDC. UsePrintDialog installs ShowPrintDialog as the
 * dialog the printer code shows.
 */
#include "platform/widgets/print_dialog.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/qt_text.h"

namespace platform {

std::unique_ptr<PrinterDC> ShowPrintDialog(int orientation) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Origin at the printable area, as on a printer device context; the margin is the printer's own.
  printer.setFullPage(false);
  QPrintDialog dialog(&printer);
  // Only whole documents can be printed: selection, page range and current page are switched off,
  // while printing to a file stays on.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  // A set output file name means the user chose a PDF file rather than a queue.
  if (!printer.outputFileName().isEmpty()) return PrinterDC::ForPdfFile(PathFromQString(printer.outputFileName()));
  return PrinterDC::ForQueueWithSetup(printer.printerName().toStdString(), printer.pageLayout(), printer.resolution(),
                                      printer.copyCount());
}

void UsePrintDialog() { SetPrintDialog(&ShowPrintDialog); }

}  // namespace platform
