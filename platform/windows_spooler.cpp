/*
 * Answers the spooler questions on Windows: queue names, the default printer, A4 margins through
 * Qt, and the state of a queue or a job with a German reason. Each query opens its own
 * PrinterHandle, closed with its scope, and reads variable-size records through Fetch, which asks
 * for the size first and then fills a buffer. GetJobStatus also asks GetQueueStatus, so a job that
 * waits or prints on a stopped printer is reported as stopped. Error codes become text through
 * SystemErrorText.
 */
#include <windows.h>
// after windows.h
#include <winspool.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include "platform/spooler.h"
#include "platform/windows_spooler.h"

namespace platform {
namespace {

std::wstring Wide(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()).toStdWString(); }

// A null field gives an empty string.
std::string Utf8(const wchar_t* wide) {
  return wide ? QString::fromWCharArray(wide).toUtf8().toStdString() : std::string();
}

// The system's own words for an error code, without the line break it ends with.
std::string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The system allocates the text and stores its address in buffer, which LocalFree releases; with
  // no text found, code 5 becomes "Fehler 5".
  std::string text = n ? Utf8(buffer) : "Fehler " + std::to_string(code);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return PrintableSpoolerText(text.c_str());
}

// An open printer handle, closed with its scope.
class PrinterHandle {
 public:
  explicit PrinterHandle(const std::string& queue) {
    std::wstring name = Wide(queue);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &handle_, &defaults)) {
      // Cleared so the destructor closes nothing; the code is kept because later calls may
      // overwrite the last error.
      handle_ = nullptr;
      error_ = GetLastError();
    }
  }
  ~PrinterHandle() {
    if (handle_) ClosePrinter(handle_);
  }
  PrinterHandle(const PrinterHandle&) = delete;
  PrinterHandle& operator=(const PrinterHandle&) = delete;
  HANDLE get() const { return handle_; }
  DWORD error() const { return error_; }

 private:
  HANDLE handle_ = nullptr;
  DWORD error_ = 0;
};

// The spooler fills a buffer of the size it asks for in a first call.
template <typename Call>
std::vector<BYTE> Fetch(Call call) {
  DWORD needed = 0;
  std::vector<BYTE> buffer;
  // Success with no buffer means there is nothing to read, and an empty vector comes back.
  if (call(nullptr, 0, &needed)) return buffer;
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return {};
  buffer.resize(needed);
  // If the record grew between the two calls, this call fails and the result is empty.
  if (!call(buffer.data(), needed, &needed)) return {};
  return buffer;
}

// These two codes mean no queue of that name exists, as opposed to one that cannot be reached.
bool PrinterNameUnknown(DWORD code) { return code == ERROR_INVALID_PRINTER_NAME || code == ERROR_INVALID_NAME; }

// Why a printer keeps its jobs waiting, from its status bits; empty when it does not.
std::string WaitingReason(DWORD status, DWORD attributes) {
  // Checked in this order, so a printer that is offline and out of paper is reported as offline.
  if ((status & PRINTER_STATUS_OFFLINE) || (attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE)) return "offline";
  if (status & PRINTER_STATUS_PAPER_OUT) return "kein Papier";
  if (status & PRINTER_STATUS_PAPER_JAM) return "Papierstau";
  if (status & PRINTER_STATUS_USER_INTERVENTION) return "der Drucker braucht einen Eingriff";
  if (status & PRINTER_STATUS_NOT_AVAILABLE) return "nicht verfügbar";
  if (status & PRINTER_STATUS_ERROR) return "Fehler am Drucker";
  return {};
}

}  // namespace

std::string SpoolerServiceName() { return "Windows-Druckwarteschlange"; }

std::vector<std::string> ListPrinterQueues() {
  std::vector<std::string> names;
  // Local printers and connections; level 4 records carry the name without the full printer
  // details.
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD count = 0;
  const std::vector<BYTE> buffer = Fetch([&](BYTE* data, DWORD size, DWORD* needed) {
    return EnumPrintersW(flags, nullptr, 4, data, size, needed, &count) != 0;
  });
  if (buffer.empty()) return names;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  // count is the one set by the call that filled the buffer.
  for (DWORD i = 0; i < count; ++i) names.push_back(Utf8(printers[i].pPrinterName));
  return names;
}

std::string DefaultPrinterQueue() {
  DWORD size = 0;
  // The first call only reports the needed length in characters; zero leaves no name to fetch.
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return {};
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return {};
  // c_str stops at the terminator the call writes, so the spare character stays out of the result.
  return Utf8(name.c_str());
}

SheetMargins A4PrintableMargins(const std::string& queue) {
  // The driver's least margins for A4, as Qt's Windows print support reads them from the device.
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QString::fromUtf8(queue.c_str()));
  // An unknown queue gives default-constructed margins.
  if (!printer.isValid()) return {};
  printer.setPageSize(QPageSize(QPageSize::A4));
  QPageLayout layout = printer.pageLayout();
  // Points, so the margins come out in 1/72 inch whatever unit the layout had.
  layout.setUnits(QPageLayout::Point);
  const QMarginsF least = layout.minimumMargins();
  return {least.left(), least.top(), least.right(), least.bottom()};
}

QueueStatus GetQueueStatus(const std::string& queue) {
  QueueStatus status;
  const PrinterHandle printer(queue);
  if (!printer.get()) {
    // An unknown name is kUnknown with no reason; any other failure to open is kUnreachable with
    // the system's text.
    status.state = PrinterNameUnknown(printer.error()) ? QueueState::kUnknown : QueueState::kUnreachable;
    if (status.state == QueueState::kUnreachable) status.reason = SystemErrorText(printer.error());
    return status;
  }
  const std::vector<BYTE> buffer = Fetch(
      [&](BYTE* data, DWORD size, DWORD* needed) { return GetPrinterW(printer.get(), 2, data, size, needed) != 0; });
  if (buffer.empty()) {
    status.state = QueueState::kUnreachable;
    status.reason = SystemErrorText(GetLastError());
    return status;
  }
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  // Deletion is checked before pause and waiting reasons, so it wins over them.
  if (info->Status & PRINTER_STATUS_PENDING_DELETION) {
    status.state = QueueState::kRejecting;
    status.reason = "er wird gerade entfernt";
    return status;
  }
  // A paused or offline printer takes the job and keeps it waiting: the user could not tell it
  // from a print.
  if (info->Status & PRINTER_STATUS_PAUSED) {
    // A paused printer is stopped with an empty reason.
    status.state = QueueState::kStopped;
    return status;
  }
  status.reason = WaitingReason(info->Status, info->Attributes);
  // Stopped exactly when WaitingReason finds one of its bits: paper out gives kStopped with "kein
  // Papier".
  status.state = status.reason.empty() ? QueueState::kReady : QueueState::kStopped;
  return status;
}

JobStatus GetJobStatus(const std::string& queue, int jobId) {
  JobStatus status;
  const PrinterHandle printer(queue);
  if (!printer.get()) {
    // The state is left as JobStatus starts it; only the reason tells that the queue could not be
    // opened.
    status.reason = SystemErrorText(printer.error());
    return status;
  }
  const std::vector<BYTE> buffer = Fetch([&](BYTE* data, DWORD size, DWORD* needed) {
    return GetJobW(printer.get(), static_cast<DWORD>(jobId), 1, data, size, needed) != 0;
  });
  // ERROR_INVALID_PARAMETER here means the job number is no longer in the queue.
  if (buffer.empty()) {
    // A finished job leaves the list unless the printer keeps printed documents.
    if (GetLastError() == ERROR_INVALID_PARAMETER)
      status.state = JobState::kForgotten;
    else
      status.reason = SystemErrorText(GetLastError());
    return status;
  }
  const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  const DWORD bits = job->Status;
  // The driver's own status text is taken first and stays the reason for every state but
  // completed.
  status.reason = PrintableSpoolerText(Utf8(job->pStatus).c_str());
  // The order decides mixed bits: printed and deleting counts as completed, paused and printing as
  // stopped.
  if (bits & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) {
    status.state = JobState::kCompleted;
    status.reason.clear();
  } else if (bits & (JOB_STATUS_DELETED | JOB_STATUS_DELETING)) {
    status.state = JobState::kCanceled;
  } else if (bits & (JOB_STATUS_PAUSED | JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT |
                     JOB_STATUS_USER_INTERVENTION | JOB_STATUS_BLOCKED_DEVQ)) {
    // The spooler keeps such a job and prints it when the printer is ready again.
    status.state = JobState::kStopped;
    if (status.reason.empty()) {
      // Used only when the driver gave no text; the last choice covers error, user intervention
      // and a blocked queue.
      status.reason = (bits & JOB_STATUS_PAUSED)     ? "der Auftrag ist angehalten"
                      : (bits & JOB_STATUS_OFFLINE)  ? "offline"
                      : (bits & JOB_STATUS_PAPEROUT) ? "kein Papier"
                                                     : "Fehler am Drucker";
    }
  } else if (bits & JOB_STATUS_PRINTING) {
    status.state = JobState::kPrinting;
  } else {
    status.state = JobState::kWaiting;
  }
  // Job bits alone miss a paused or offline printer, so the queue is asked too; a queue that
  // cannot be asked leaves the job's state as it is.
  if (status.state == JobState::kWaiting || status.state == JobState::kPrinting) {
    const QueueStatus queueStatus = GetQueueStatus(queue);
    if (queueStatus.state == QueueState::kStopped) {
      status.state = JobState::kStopped;
      // A paused queue has no reason, so the job keeps its own text then.
      if (!queueStatus.reason.empty()) status.reason = queueStatus.reason;
    }
  }
  return status;
}

std::vector<int> FindJobsByDocumentName(const std::string& queue, const std::string& title) {
  std::vector<int> ids;
  const PrinterHandle printer(queue);
  if (!printer.get()) return ids;
  DWORD count = 0;
  const std::vector<BYTE> buffer = Fetch([&](BYTE* data, DWORD size, DWORD* needed) {
    // 0xFFFFFFFF asks for as many jobs as there are, from the first.
    return EnumJobsW(printer.get(), 0, 0xFFFFFFFF, 1, data, size, needed, &count) != 0;
  });
  const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  // An empty buffer means no jobs are read, whatever count holds.
  for (DWORD i = 0; !buffer.empty() && i < count; ++i) {
    // Whole names are compared, so two prints of the same title both match.
    if (Utf8(jobs[i].pDocument) == title) ids.push_back(static_cast<int>(jobs[i].JobId));
  }
  return ids;
}

}  // namespace platform
