#pragma once
// The print system's spooler (CUPS on Linux, the Windows spooler on Windows), asked directly: its
// queues, the printable area of an A4 sheet on a queue, whether a queue takes jobs, the document
// of a job and what became of the job. Qt's own printing path drops a refused job without a word;
// here a job only counts when the spooler gave it a job number.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPageLayout;
class QPaintDevice;

namespace platform {

// The names of the print system's queues ("name" or "name/instance"), in the spooler's order, which
// is the order the queue numbers count.
std::vector<std::string> ListPrinterQueues();
// The print system's default queue; empty when there is none.
std::string DefaultPrinterQueue();

// The least unprintable margins of an A4 sheet on a queue, in points, as its driver description
// (PPD) states them; zero when it states none.
struct SheetMargins {
  double left = 0, top = 0, right = 0, bottom = 0;
};
SheetMargins A4PrintableMargins(const std::string& queue);

enum class QueueState {
  kReady,       // accepting and not stopped
  kRejecting,   // accepting no jobs (cupsreject)
  kStopped,     // disabled (cupsdisable): a job would wait unprinted
  kUnknown,     // no such queue
  kUnreachable  // the scheduler does not answer
};

struct QueueStatus {
  QueueState state = QueueState::kUnreachable;
  std::string reason;  // the spooler's own words (printer-state-message or error), UTF-8
};

QueueStatus GetQueueStatus(const std::string& queue);

// German sentence (UTF-8) naming the queue and why it takes no job; empty for kReady.
std::string QueueRefusalText(const std::string& queue, const QueueStatus& status);

// The pages of one job for a queue, drawn on Device(). On Linux they go into a spool file that
// reaches the spooler at Submit; on Windows the spooler takes them while they are drawn and has the
// whole job at Complete. Destroying it before Submit drops the job: nothing is printed.
class SpoolDocument {
 public:
  virtual ~SpoolDocument() = default;
  // Begins the document (A4 in `layout`, drawn at `dpi`); null with a German sentence in `error`.
  // `title` (UTF-8) is the job's name in the spooler.
  static std::unique_ptr<SpoolDocument> Begin(const std::string& queue, const QPageLayout& layout, int dpi, int copies,
                                              const std::string& title, std::string& error);
  virtual QPaintDevice& Device() = 0;
  // After the painter began on Device().
  virtual void Opened() {}
  // Before each page but the first, which Begin opened.
  virtual bool NewPage() = 0;
  // Why drawing failed so far (a full disk shows while the pages are written); empty while it did not.
  virtual std::string DrawError() = 0;
  // After the painter ended (`painted` is what QPainter::end said): the document is whole.
  virtual bool Complete(bool painted, std::string& error) = 0;
  // After Complete: the spooler's job number (> 0), or 0 with the reason in `error`.
  virtual int Submit(std::string& error) = 0;
};

// What became of a job the spooler accepted, as far as the spooler knows.
enum class JobState {
  kWaiting,    // queued or held
  kPrinting,   // being sent to the printer
  kStopped,    // the printer stopped with the job: it waits until the queue is enabled again
  kCompleted,  // the printer took the whole job
  kAborted,    // the printer gave the job up (an error of the printer or its backend)
  kCanceled,   // cancelled by a user or an administrator
  kForgotten,  // the spooler no longer knows the job (it keeps no history of finished jobs)
  kUnknown     // the scheduler does not answer
};

struct JobStatus {
  JobState state = JobState::kUnknown;
  std::string reason;  // the printer's or spooler's own words, UTF-8
};

JobStatus GetJobStatus(const std::string& queue, int jobId);

// Whether the job has come to its end on the printer, printed or not (or is forgotten); a stopped
// queue counts, since nothing changes before somebody enables it again.
bool JobSettled(JobState state);
// Whether the printer or spooler reports that the job is not printed (aborted, cancelled, or
// waiting in a stopped queue).
bool JobNotPrinted(JobState state);

// Asks the spooler every quarter of a second until the job has settled or `wait` has passed, and
// returns the last answer. `stop` (set from another thread) ends the wait early.
JobStatus WaitForJob(const std::string& queue, int jobId, std::chrono::milliseconds wait,
                     const std::atomic<bool>* stop = nullptr);

// German sentence (UTF-8) on the job: printed, not printed and why, or not settled after
// `waitedSeconds`.
std::string JobStatusText(const std::string& queue, int jobId, const std::string& title, const JobStatus& status,
                          int waitedSeconds);

// Shared by the per-system spoolers' sentences.
// The spooler's name in messages ("CUPS").
std::string SpoolerServiceName();
// Text from the spooler without control characters (it goes into messages and onto terminals).
std::string PrintableSpoolerText(const char* text);
// „queue“
std::string QuotedQueueName(const std::string& queue);
// "sentence." or "sentence (reason)."
std::string WithSpoolerReason(const std::string& sentence, const std::string& reason);

}  // namespace platform
