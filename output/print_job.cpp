/*
 * Runs one print document on a printer device context. The device is chosen through an export of
 * an optional shared library, or through the platform's print dialog when that export is not
 * there; then the document is started, paged, and finished or aborted. The library, its resolved
 * function and a count of living jobs are shared by all CPrintJob objects: the first constructor
 * loads the library and the last destructor unloads it. The order of calls is BeginDocument or
 * BeginDocumentOn, then NewPage for each page, then Finish; a job destroyed while it still holds a
 * device aborts its document.
 */
#include "output/print_job.h"

#include "platform/shared_library.h"
#include "text/cp1252.h"

namespace output {
namespace {

// Process-wide: the library stays loaded while at least one job is alive.
platform::SharedLibrary& Library() {
  static platform::SharedLibrary library;
  return library;
}
PrintDialogFunction libraryFunction = nullptr;
int aliveJobs = 0;
std::string libraryPath;

}  // namespace

void CPrintJob::SetLibraryPath(const std::string& path) { libraryPath = path; }

std::string CPrintJob::GetLibraryPath() {
  return libraryPath.empty() ? platform::GetExecutableFolder() + kPrinterLibraryName : libraryPath;
}

bool CPrintJob::IsLibraryLoaded() { return Library().IsLoaded(); }

CPrintJob::CPrintJob() {
  // Loads the library only when it is not loaded yet. If the export cannot be resolved, the
  // library is unloaded again and ChooseDevice falls back to the print dialog.
  if (!Library().IsLoaded() && Library().Load(GetLibraryPath())) {
    libraryFunction = reinterpret_cast<PrintDialogFunction>(Library().Resolve(kPrinterLibraryExport));
    if (!libraryFunction) Library().Unload();
  }
  ++aliveJobs;
}

CPrintJob::~CPrintJob() {
  if (dc_) dc_->Abort();  // a job given up before Finish prints nothing
  --aliveJobs;
  if (Library().IsLoaded() && aliveJobs == 0) {
    libraryFunction = nullptr;
    Library().Unload();
  }
}

std::unique_ptr<platform::PrinterDC> CPrintJob::ChooseDevice(int32_t orientation) {
  if (libraryFunction) {
    PrintDialogParams params{orientation, libValue1_, libValue2_, libValue3_, 0, libValue4_};
    // A zero return counts as a cancelled choice; libValue2_ and libValue3_ are kept, so the next
    // dialog starts from the choice just made.
    if (libraryFunction(&params) == 0) return nullptr;
    libValue2_ = params.libValue2;
    libValue3_ = params.libValue3;
    return platform::PrinterDC::ForQueueNumber(params.printerDc, orientation);
  }
  return platform::PrinterDC::FromPrintDialog(orientation);
}

bool CPrintJob::BeginDocument(const std::string& docName, int32_t orientation) {
  docName_ = docName;
  return StartDocument(ChooseDevice(orientation));
}

bool CPrintJob::BeginDocumentOn(std::unique_ptr<platform::PrinterDC> dc, const std::string& docName) {
  docName_ = docName;
  return StartDocument(std::move(dc));
}

bool CPrintJob::Fail(const std::string& utf8Error) {
  lastError_ = text::FromUtf8Lossy(utf8Error);
  return false;
}

bool CPrintJob::StartDocument(std::unique_ptr<platform::PrinterDC> dc) {
  lastError_.clear();
  if (!dc) return false;
  if (!dc->StartDoc(docName_)) return Fail(dc->LastError());
  // pageRect_ spans the device's horizontal and vertical resolution in pixels.
  pageRect_ = platform::Rect{0, 0, dc->HorzRes(), dc->VertRes()};
  dc_ = std::move(dc);
  return true;
}

bool CPrintJob::NewPage() {
  if (!dc_) return false;
  // If a page cannot be ended or started, the document is aborted and the device dropped, so a
  // later Complete or Finish fails and reports this error.
  if ((pageCount_ >= 0 && !dc_->EndPage()) || !dc_->StartPage()) {
    const std::string error = dc_->LastError().empty() ? "Die Seite kann nicht angelegt werden." : dc_->LastError();
    dc_->Abort();
    dc_.reset();
    return Fail(error);
  }
  ++pageCount_;
  return true;
}

platform::Rect CPrintJob::MapMillimetres(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dpiX,
                                         int32_t dpiY, int32_t physicalOffsetX, int32_t physicalOffsetY) {
  auto mapX = [&](int32_t x) {
    // Millimetres to pixels: 210 mm at 300 dpi gives 210*300*10/254 = 2480, less the physical
    // offset; a negative result is clamped to 0.
    const int32_t d = (x * dpiX * 10) / 254 - physicalOffsetX;
    return d < 0 ? 0 : d;
  };
  auto mapY = [&](int32_t y) {
    const int32_t d = (y * dpiY * 10) / 254 - physicalOffsetY;
    return d < 0 ? 0 : d;
  };
  return platform::Rect{mapX(left), mapY(top), mapX(right), mapY(bottom)};
}

platform::Rect CPrintJob::MapToDevice(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  // Without a device the dpi is 0, so every coordinate maps to 0.
  if (!dc_) return MapMillimetres(left, top, right, bottom, 0, 0, 0, 0);
  return MapMillimetres(left, top, right, bottom, dc_->LogPixelsX(), dc_->LogPixelsY(), dc_->PhysicalOffsetX(),
                        dc_->PhysicalOffsetY());
}

bool CPrintJob::Complete() {
  if (!dc_) return Fail(lastError_.empty() ? "Der Druck wurde nicht begonnen." : text::ToUtf8(lastError_));
  // completed_ lets Finish call Complete after a direct Complete without ending the document
  // twice.
  if (completed_) return true;
  if ((pageCount_ >= 0 && !dc_->EndPage()) || !dc_->CompleteDoc()) {
    const std::string error =
        dc_->LastError().empty() ? "Das Dokument kann nicht abgeschlossen werden." : dc_->LastError();
    dc_->Abort();
    dc_.reset();
    return Fail(error);
  }
  completed_ = true;
  return true;
}

bool CPrintJob::Finish() {
  if (!Complete()) return false;
  // The job id, queue and file path are read even when Submit fails, and the device is released
  // either way, so the destructor has nothing left to abort.
  const bool ok = dc_->Submit();
  if (!ok) Fail(dc_->LastError());
  jobId_ = dc_->JobId();
  queue_ = dc_->QueueName();
  file_ = dc_->FilePath();
  dc_.reset();
  return ok;
}

}  // namespace output
