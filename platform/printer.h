#pragma once
// A printer device context: a printer queue or a PDF file, with the device capabilities the
// millimetre mapping needs and a canvas whose origin is the corner of the printable area.
// Either way the document is first written whole into a file of its own: a PDF file replaces its
// target only when complete; a print job goes to the spooler only when complete and counts only
// when the spooler accepted it. Until then nothing is printed or replaced.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPageLayout>

#include "platform/canvas.h"
#include "platform/spooler.h"

class QPdfWriter;
class QPainter;

namespace settings {
class OutputFile;
}

namespace platform {

class PrinterDC {
 public:
  ~PrinterDC();
  PrinterDC(const PrinterDC&) = delete;
  PrinterDC& operator=(const PrinterDC&) = delete;

  // A queue of the print system by name; null when the print system lists no such queue.
  static std::unique_ptr<PrinterDC> ForQueue(const std::string& queueName, int orientation = 0);
  // The n-th queue (1-based) of ListPrinterQueues; null when out of range. This is the printer
  // handle a printer-selection library hands back.
  static std::unique_ptr<PrinterDC> ForQueueNumber(int number, int orientation = 0);
  // One A4 page in a PDF file, no unprintable margin, at the given resolution.
  static std::unique_ptr<PrinterDC> ForPdfFile(const std::string& path, int dpi = 600);
  // The print dialog set with SetPrintDialog (CUPS queues and printing to a PDF file), or the
  // answer a test set in advance; null when not confirmed or when no dialog was set. Orientation
  // 1 is landscape, anything else portrait.
  static std::unique_ptr<PrinterDC> FromPrintDialog(int orientation);
  // A queue with the page setup a print dialog chose.
  static std::unique_ptr<PrinterDC> ForQueueWithSetup(const std::string& queue, const QPageLayout& layout, int dpi,
                                                      int copies);
  // The resolution a queue's document is drawn at.
  static constexpr int kQueueDpi = 1200;
  // The margins of the A4 sheet ForQueue leaves unprinted on a queue, in points.
  static SheetMargins QueueMargins(const std::string& queueName);

  // A fresh device for a further document on the same printer or file, with the same setup.
  std::unique_ptr<PrinterDC> CloneSetup() const;

  // Document and page control; false on failure, with the reason in LastError. StartDoc asks a
  // queue first whether it takes jobs, so a refusing printer is named before any page is drawn.
  bool StartDoc(const std::string& docName);
  bool StartPage();
  bool EndPage();
  // Completes the document: the PDF file replaced, or the job handed to the spooler. Same as
  // CompleteDoc followed by Submit.
  bool EndDoc();
  // Ends the document into its file without printing or replacing anything yet.
  bool CompleteDoc();
  // After CompleteDoc: renames the PDF into place, or submits the job and removes the spool file.
  bool Submit();
  // Drops the document: nothing printed, the spool or temporary file removed.
  void Abort();
  // Why the last step failed (German, UTF-8); empty when it did not fail or nothing was chosen.
  const std::string& LastError() const { return error_; }
  // The queue, or empty for a PDF file.
  const std::string& QueueName() const { return queue_; }
  // The PDF file, or empty for a queue.
  const std::string& FilePath() const { return target_; }
  // The spooler's number of the submitted job; 0 before.
  int JobId() const { return jobId_; }

  int LogPixelsX() const;
  int LogPixelsY() const;
  // The unprintable margin at the left and top in device units.
  int PhysicalOffsetX() const;
  int PhysicalOffsetY() const;
  // The margins of the sheet the device does not print on, in points; none for a PDF file.
  SheetMargins UnprintableMargins() const;
  // The printable area in device units.
  int HorzRes() const;
  int VertRes() const;

  // Valid between StartDoc and EndDoc.
  Canvas& GetCanvas();

 private:
  PrinterDC();
  bool Fail(const std::string& error);

  std::string queue_;   // a printer queue, else a PDF file
  std::string target_;  // the PDF file
  QPageLayout layout_;
  int dpi_ = 600;
  int copies_ = 1;
  std::string docName_;
  // A PDF file: written through these, renamed into place at Submit.
  std::unique_ptr<settings::OutputFile> file_;
  std::unique_ptr<QIODevice> io_;
  std::unique_ptr<QPdfWriter> device_;
  // A queue: the job's pages until the spooler has them.
  std::unique_ptr<SpoolDocument> spool_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<Canvas> canvas_;
  int pagesStarted_ = 0;
  bool completed_ = false;
  int jobId_ = 0;
  std::string error_;
};

// The window program's print dialog (platform/widgets): shows it and returns the chosen device,
// null when cancelled. The program without a window has none.
using PrintDialogFunction = std::function<std::unique_ptr<PrinterDC>(int orientation)>;
void SetPrintDialog(PrintDialogFunction dialog);

// Told of every job the spooler accepted (queue as chosen, job number, title in UTF-8), on the
// thread that printed; the window program watches the jobs with it. None by default.
using JobSubmittedFunction = std::function<void(const std::string& queue, int jobId, const std::string& title)>;
void SetJobSubmittedHandler(JobSubmittedFunction handler);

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
