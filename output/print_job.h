#pragma once
// One print: printer choice (the printer-selection library beside the executable, else the
// system print dialog), one document, millimetres to device units, and the end of the document.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/printer.h"

namespace output {

// The record whose address the printer-selection library's "PrintDialog" receives. The four
// libValue words belong to the library: what they mean is its own business; a job hands them
// over and keeps the two that the library gives back.
struct PrintDialogParams {
  int32_t orientation;  // in: 0 portrait, 1 landscape
  int32_t libValue1;    // in
  int32_t libValue2;    // in and out
  int32_t libValue3;    // in and out
  int32_t printerDc;    // out: the chosen printer, as the 1-based number of the print queue
  int32_t libValue4;    // in
};
static_assert(sizeof(PrintDialogParams) == 24);

// Nonzero when the user confirmed a printer, 0 when cancelled.
using PrintDialogFunction = int32_t (*)(PrintDialogParams*);

inline constexpr const char* kPrinterLibraryName = "libdruwahl.so";
inline constexpr const char* kPrinterLibraryExport = "PrintDialog";

class CPrintJob {
 public:
  // Loads the printer-selection library unless a living job has loaded it already.
  CPrintJob();
  // Unloads the library with the last living job.
  ~CPrintJob();
  CPrintJob(const CPrintJob&) = delete;
  CPrintJob& operator=(const CPrintJob&) = delete;

  // True when a printer was chosen and the document has started. False with an empty LastError
  // when the user cancelled the choice; with a reason when the printer refused at once.
  bool BeginDocument(const std::string& docName, int32_t orientation);
  // Only the choice of BeginDocument: the printer-selection library or the print dialog; null
  // when the user cancelled.
  std::unique_ptr<platform::PrinterDC> ChooseDevice(int32_t orientation);
  // The same on a device chosen beforehand (a PDF file, a queue named by the caller).
  bool BeginDocumentOn(std::unique_ptr<platform::PrinterDC> dc, const std::string& docName);
  bool NewPage();
  // Millimetres from the corner of the sheet to device units of the printable area.
  platform::Rect MapToDevice(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  // Ends page and document and releases the printer. True only when the whole document was
  // written and the spooler accepted the job (or the PDF file was renamed into place); else
  // false with LastError. A job given up before (or failing in) Finish prints nothing.
  bool Finish();
  // Ends the document into its spool file without sending it yet: a caller that prints several
  // jobs as one order completes them all before the first is sent. Finish sends it.
  bool Complete();
  // After Finish: the spooler's number of the job and its queue (0 and empty for a PDF file).
  int JobId() const { return jobId_; }
  const std::string& QueueName() const { return queue_; }
  const std::string& DocName() const { return docName_; }
  // German text (code page 1252) naming the printer or file and the reason of the last failure.
  std::string LastError() const { return lastError_; }

  platform::Canvas& GetCanvas() { return dc_->GetCanvas(); }
  platform::PrinterDC* GetDC() { return dc_.get(); }
  const platform::Rect& GetPageRect() const { return pageRect_; }
  int32_t GetLibValue2() const { return libValue2_; }
  int32_t GetLibValue3() const { return libValue3_; }

  // The integer rule: mm * dpi * 10 / 254 less the unprintable margin, never below 0.
  static platform::Rect MapMillimetres(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dpiX,
                                       int32_t dpiY, int32_t physicalOffsetX, int32_t physicalOffsetY);

  // Where the library is looked for; by default beside the executable.
  static void SetLibraryPath(const std::string& path);
  static std::string GetLibraryPath();
  static bool IsLibraryLoaded();

 private:
  bool StartDocument(std::unique_ptr<platform::PrinterDC> dc);

  bool Fail(const std::string& utf8Error);

  std::unique_ptr<platform::PrinterDC> dc_;
  std::string docName_;
  std::string lastError_;
  bool completed_ = false;
  int jobId_ = 0;
  std::string queue_;
  int32_t pageCount_ = -1;
  platform::Rect pageRect_;
  // The printer-selection library's words (see PrintDialogParams) with their starting values.
  int32_t libValue1_ = 0;
  int32_t libValue2_ = 10;
  int32_t libValue3_ = 1;
  int32_t libValue4_ = 0;
};

}  // namespace output
