#pragma once
// A printer device context: a printer queue or a PDF file, with the device capabilities the
// millimetre mapping needs and a canvas whose origin is the corner of the printable area.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace platform {

class PrinterDC {
 public:
  ~PrinterDC();
  PrinterDC(const PrinterDC&) = delete;
  PrinterDC& operator=(const PrinterDC&) = delete;

  // A queue of the print system by name; null when there is no such queue.
  static std::unique_ptr<PrinterDC> ForQueue(const std::string& queueName, int orientation = 0);
  // The n-th queue (1-based) of ListPrinterQueues; null when out of range. This is the printer
  // handle a printer-selection library hands back.
  static std::unique_ptr<PrinterDC> ForQueueNumber(int number, int orientation = 0);
  // One A4 page in a PDF file, no unprintable margin, at the given resolution.
  static std::unique_ptr<PrinterDC> ForPdfFile(const std::string& path, int dpi = 600);
  // The system print dialog (CUPS queues and printing to a PDF file); null when not confirmed.
  // Orientation 1 is landscape, anything else portrait. Needs a QApplication.
  static std::unique_ptr<PrinterDC> FromPrintDialog(int orientation);

  // Document and page control; false on failure.
  bool StartDoc(const std::string& docName);
  bool StartPage();
  bool EndPage();
  bool EndDoc();
  // Drops the document unprinted (a printer job is cancelled).
  void Abort();

  int LogPixelsX() const;
  int LogPixelsY() const;
  // The unprintable margin at the left and top in device units.
  int PhysicalOffsetX() const;
  int PhysicalOffsetY() const;
  // The printable area in device units.
  int HorzRes() const;
  int VertRes() const;

  // Valid between StartDoc and EndDoc.
  Canvas& GetCanvas();

 private:
  PrinterDC();
  std::unique_ptr<QPagedPaintDevice> device_;
  QPrinter* printer_ = nullptr;  // the device when it is a printer
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<Canvas> canvas_;
  int pagesStarted_ = 0;
};

// The names of the print system's queues, in the order the queue numbers count.
std::vector<std::string> ListPrinterQueues();
// The print system's default queue; empty when there is none.
std::string DefaultPrinterQueue();

// Seam for tests: the next FromPrintDialog returns this answer instead of showing the dialog.
// An empty queue name with accept means the default printer.
struct PrintDialogAnswer {
  bool accept = false;
  std::string queueName;
  std::string pdfFile;  // when not empty: print to this PDF file
};
void SetNextPrintDialogAnswer(const PrintDialogAnswer& answer);
// Whether an answer set in advance is still waiting (the dialog was not asked for).
bool HasPendingPrintDialogAnswer();
// How often FromPrintDialog ran (shown or answered in advance).
int GetPrintDialogRequestCount();

}  // namespace platform
