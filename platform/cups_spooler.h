#pragma once
// The print system's spooler (CUPS), asked directly: whether a queue takes jobs, and handing it a
// finished document. Qt's own printing path drops a refused job without a word; here a job only
// counts when the spooler gave it a job number.

#include <string>
#include <utility>
#include <vector>

namespace platform {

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

// Hands a finished PDF to the queue. The job id (> 0) on success; 0 with a German sentence in
// `error` (UTF-8) naming the queue and the spooler's reason.
int SubmitPdf(const std::string& queue, const std::string& pdfPath, const std::string& title,
              const std::vector<std::pair<std::string, std::string>>& options, std::string& error);

}  // namespace platform
