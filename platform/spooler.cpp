/*
 * Builds the German sentences about refusing queues and job outcomes, and polls a job until it
 * settles. Every queue name and title passes through QuotedQueueName, which strips control
 * characters. WithSpoolerReason adds the spooler's own reason when there is one. QueueRefusalText
 * serves StartDoc. JobStatusText reports what WaitForJob returned.
 */
#include "platform/spooler.h"

#include <thread>

// What is the same on every spooler: the sentences about queues and jobs, and the wait for a job.
namespace platform {

// Text from the spooler goes into messages: no control character may reach a terminal.
std::string PrintableSpoolerText(const char* s) {
  std::string out;
  // Null gives an empty string, and "a\nb" gives "a?b". Bytes from 0x80 up are kept, so UTF-8
  // sequences pass through unchanged.
  for (const char* p = s ? s : ""; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  return out;
}

std::string QuotedQueueName(const std::string& queue) {
  // German low and high quotation marks around the cleaned name. Titles are quoted the same way.
  return "\u201E" + PrintableSpoolerText(queue.c_str()) + "\u201C";
}

std::string WithSpoolerReason(const std::string& sentence, const std::string& reason) {
  // "X" with no reason gives "X."; "X" with reason "paused" gives "X (paused).".
  return reason.empty() ? sentence + "." : sentence + " (" + reason + ").";
}

std::string QueueRefusalText(const std::string& queue, const QueueStatus& status) {
  const std::string head = "Der Drucker " + QuotedQueueName(queue) + " nimmt keine Aufträge an: ";
  switch (status.state) {
    case QueueState::kReady:
      // A ready queue gives an empty string: there is no refusal to name.
      return {};
    case QueueState::kRejecting:
      return WithSpoolerReason(head + "er weist neue Aufträge ab", status.reason);
    case QueueState::kStopped:
      return WithSpoolerReason(head + "er ist angehalten", status.reason);
    case QueueState::kUnknown:
      // A missing queue gets its own sentence, without the spooler's reason.
      return "Den Drucker " + QuotedQueueName(queue) + " gibt es nicht.";
    case QueueState::kUnreachable:
      return WithSpoolerReason(head + "der Druckdienst (" + SpoolerServiceName() + ") ist nicht erreichbar",
                               status.reason);
  }
  // Reached only for a value outside the listed states.
  return {};
}

bool JobSettled(JobState state) {
  // Completed, forgotten and not-printed states end the wait. Waiting, printing and unknown keep
  // it polling.
  return state == JobState::kCompleted || state == JobState::kForgotten || JobNotPrinted(state);
}

bool JobNotPrinted(JobState state) {
  // A stopped job counts as not printed, although its message says it waits for the printer.
  return state == JobState::kStopped || state == JobState::kAborted || state == JobState::kCanceled;
}

JobStatus WaitForJob(const std::string& queue, int jobId, std::chrono::milliseconds wait,
                     const std::atomic<bool>* stop) {
  // The steady clock is not moved by changes to the wall clock.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const JobStatus status = GetJobStatus(queue, jobId);
    // The status is always read at least once, even with a zero wait. The last status read is
    // returned at the deadline or when stop is set.
    if (JobSettled(status.state) || std::chrono::steady_clock::now() >= deadline || (stop && *stop)) return status;
    // A 10-second wait polls about 40 times.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

std::string JobStatusText(const std::string& queue, int jobId, const std::string& title, const JobStatus& status,
                          int waitedSeconds) {
  const std::string job = "Auftrag " + std::to_string(jobId) + " (" + QuotedQueueName(title) + ")";
  switch (status.state) {
    case JobState::kCompleted:
      return "Der Drucker " + QuotedQueueName(queue) + " meldet den " + job + " als gedruckt.";
    case JobState::kAborted:
      return WithSpoolerReason("Der Drucker " + QuotedQueueName(queue) + " hat den " + job + " abgebrochen",
                               status.reason) +
             " Er wurde nicht gedruckt.";
    case JobState::kCanceled:
      return WithSpoolerReason("Der " + job + " an den Drucker " + QuotedQueueName(queue) + " wurde abgebrochen",
                               status.reason) +
             " Er wurde nicht gedruckt.";
    case JobState::kStopped:
      return WithSpoolerReason("Der Drucker " + QuotedQueueName(queue) + " ist angehalten", status.reason) + " Der " +
             job + " ist nicht gedruckt; er wartet, bis der Drucker wieder freigegeben ist.";
    case JobState::kWaiting:
    case JobState::kPrinting:
      return WithSpoolerReason("Der " + job + " an den Drucker " + QuotedQueueName(queue) + " ist nach " +
                                   std::to_string(waitedSeconds) + (waitedSeconds == 1 ? " Sekunde" : " Sekunden") +
                                   " noch nicht fertig: er " +
                                   (status.state == JobState::kWaiting ? "wartet" : "wird gerade gedruckt"),
                               status.reason) +
             " Angenommen hat ihn der Druckdienst.";
    case JobState::kForgotten:
      return "Der Druckdienst kennt den " + job + " an den Drucker " + QuotedQueueName(queue) +
             " nicht mehr (er führt keinen Verlauf der Aufträge). Angenommen hat er ihn.";
    case JobState::kUnknown:
      // An unknown state falls through to the general sentence below, which still says the spooler
      // accepted the job.
      break;
  }
  return WithSpoolerReason(
             "Was aus dem " + job + " an den Drucker " + QuotedQueueName(queue) + " wurde, sagt der Druckdienst nicht",
             status.reason) +
         " Angenommen hat er ihn.";
}

}  // namespace platform
