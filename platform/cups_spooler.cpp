/*
 * Connects the print code to CUPS. It lists queues and their instances as "queue/instance", reads
 * a queue's A4 printable margins from its driver description, and asks the scheduler over IPP for
 * the state of a queue or a job. It also submits PDF files. Names with an instance are split
 * before each call, and the instance's stored options are looked up and sent with the job.
 * SubmitPdf checks the queue state first, and GetJobStatus checks it again for jobs that are still
 * waiting or printing.
 */
#include "platform/cups_spooler.h"
#include "platform/spooler.h"

#include <cups/cups.h>
// The driver description is the only place a queue states its printable area per paper size; the
// newer destination API gives it rounded to hundredths of a millimetre.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#include <unistd.h>

namespace platform {
namespace {

// "queue/instance": the spooler knows only the queue; an instance is a set of options kept
// beside it (lpoptions -p queue/instance).
struct QueueName {
  std::string queue;
  std::string instance;
};
QueueName SplitQueueName(const std::string& name) {
  // Splits at the first slash only. Example: "office/duplex" gives queue "office" and instance
  // "duplex"; "office" gives an empty instance.
  const size_t slash = name.find('/');
  if (slash == std::string::npos) return {name, {}};
  return {name.substr(0, slash), name.substr(slash + 1)};
}

// The instance's options, or false when there is no such instance.
bool InstanceOptions(const QueueName& name, std::vector<std::pair<std::string, std::string>>& options) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.queue.c_str(), name.instance.c_str());
  if (!dest) return false;
  // The destination counts only if its instance equals the one asked for; options of any other
  // destination are not taken.
  const bool found = dest->instance && name.instance == dest->instance;
  for (int i = 0; found && i < dest->num_options; ++i)
    options.emplace_back(dest->options[i].name, dest->options[i].value);
  cupsFreeDests(1, dest);
  return found;
}

std::string DestName(const cups_dest_t& dest) {
  std::string name = dest.name;
  // Builds the same "queue/instance" form that SplitQueueName takes apart.
  if (dest.instance) name += std::string("/") + dest.instance;
  return name;
}

}  // namespace

std::string SpoolerServiceName() { return "CUPS"; }

std::vector<std::string> ListPrinterQueues() {
  cups_dest_t* dests = nullptr;
  // Each instance is its own entry in the list. A failed lookup returns 0 and so gives an empty
  // list.
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(DestName(dests[i]));
  cupsFreeDests(count, dests);
  return names;
}

std::string DefaultPrinterQueue() {
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::string name;
  // Stops at the first destination marked as default; the result is empty when none is.
  for (int i = 0; i < count && name.empty(); ++i) {
    if (dests[i].is_default) name = DestName(dests[i]);
  }
  cupsFreeDests(count, dests);
  return name;
}

SheetMargins A4PrintableMargins(const std::string& queue) {
  SheetMargins margins;
  // The driver description belongs to the queue, not to one of its instances.
  const std::string name = queue.substr(0, queue.find('/'));
  const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.c_str());
  if (!file) return margins;
  ppd_file_t* ppd = ppdOpenFile(file);
  unlink(file);  // a temporary copy the spooler handed out
  if (!ppd) return margins;
  // A driver without an A4 entry prints it as a custom size, with the margins of those.
  margins = {ppd->custom_margins[0], ppd->custom_margins[3], ppd->custom_margins[2], ppd->custom_margins[1]};
  if (const ppd_size_t* a4 = ppdPageSize(ppd, "A4")) {
    // PPD sizes give the imageable area in points from the lower-left corner, so the margins come
    // out as left, top, right, bottom. Example: A4 at 595×842 with an area of 18,18 to 577,824
    // gives 18 on every side. Without a driver description the default SheetMargins is returned.
    margins = {a4->left, a4->length - a4->top, a4->width - a4->right, a4->bottom};
  }
  ppdClose(ppd);
  return margins;
}

QueueStatus GetQueueStatus(const std::string& queue) {
  QueueStatus status;
  const QueueName name = SplitQueueName(queue);
  std::vector<std::pair<std::string, std::string>> unused;
  // An instance that cannot be found makes the queue unknown, unless the scheduler itself could
  // not be reached.
  if (!name.instance.empty() && !InstanceOptions(name, unused)) {
    status.state =
        cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? QueueState::kUnreachable : QueueState::kUnknown;
    return status;
  }
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   name.queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-is-accepting-jobs", "printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  const ipp_status_t error = cupsLastError();
  // Statuses up to IPP_STATUS_OK_CONFLICTING count as success. A queue that is not found is
  // unknown; every other failure counts as unreachable.
  if (!response || error > IPP_STATUS_OK_CONFLICTING) {
    status.state = error == IPP_STATUS_ERROR_NOT_FOUND ? QueueState::kUnknown : QueueState::kUnreachable;
    status.reason = PrintableSpoolerText(cupsLastErrorString());
    ippDelete(response);
    return status;
  }
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
  status.reason = message ? PrintableSpoolerText(ippGetString(message, 0, nullptr)) : std::string();
  // Rejecting is checked before stopped, so a queue that is both reports rejecting. A ready queue
  // drops its message so that no stale text is shown.
  if (accepting && !ippGetBoolean(accepting, 0)) {
    status.state = QueueState::kRejecting;
  } else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    status.state = QueueState::kStopped;
  } else {
    status.state = QueueState::kReady;
    status.reason.clear();
  }
  ippDelete(response);
  return status;
}

// Returns the job id, or 0 with the error filled in.
int SubmitPdf(const std::string& queue, const std::string& pdfPath, const std::string& title,
              const std::vector<std::pair<std::string, std::string>>& options, std::string& error) {
  // A disabled queue would take the job and hold it: the user could not tell it from a print.
  const QueueStatus status = GetQueueStatus(queue);
  if (status.state != QueueState::kReady) {
    error = QueueRefusalText(queue, status);
    return 0;
  }
  // An instance prints on its queue with its own options; ours (the paper size) come on top.
  const QueueName name = SplitQueueName(queue);
  std::vector<std::pair<std::string, std::string>> all;
  if (!name.instance.empty() && !InstanceOptions(name, all)) {
    error = QueueRefusalText(queue, QueueStatus{QueueState::kUnknown, {}});
    return 0;
  }
  // Appended after the instance's options; cupsAddOption replaces an option of the same name, so
  // our values win.
  all.insert(all.end(), options.begin(), options.end());
  int count = 0;
  cups_option_t* cupsOptions = nullptr;
  for (const auto& [option, value] : all) count = cupsAddOption(option.c_str(), value.c_str(), count, &cupsOptions);
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, name.queue.c_str(), pdfPath.c_str(), title.c_str(), count, cupsOptions);
  cupsFreeOptions(count, cupsOptions);
  if (job <= 0) {
    error = WithSpoolerReason(
        "Der Drucker " + QuotedQueueName(queue) + " nimmt keine Aufträge an: der Auftrag wurde abgewiesen",
        PrintableSpoolerText(cupsLastErrorString()));
    return 0;
  }
  return job;
}

JobStatus GetJobStatus(const std::string& queue, int jobId) {
  JobStatus status;
  char uri[HTTP_MAX_URI];
  // The job is addressed by id alone; the queue is used only for the stopped-queue check below.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  static const char* const kWanted[] = {"job-state", "job-printer-state-message", "job-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    // A job the scheduler no longer knows is reported as forgotten. Any other failure leaves the
    // default state and gives the reason.
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
      status.state = JobState::kForgotten;
    else
      status.reason = PrintableSpoolerText(cupsLastErrorString());
    ippDelete(response);
    return status;
  }
  ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
  // The first message found is kept, so the printer's message comes before the job's own.
  for (const char* name : {"job-printer-state-message", "job-state-message"}) {
    ipp_attribute_t* message = ippFindAttribute(response, name, IPP_TAG_TEXT);
    if (message && status.reason.empty()) status.reason = PrintableSpoolerText(ippGetString(message, 0, nullptr));
  }
  // A missing job-state only selects a case here; the state is then replaced by kUnknown below,
  // while any message read stays.
  switch (state ? static_cast<ipp_jstate_t>(ippGetInteger(state, 0)) : IPP_JSTATE_PENDING) {
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
      status.state = JobState::kWaiting;
      break;
    case IPP_JSTATE_PROCESSING:
      status.state = JobState::kPrinting;
      break;
    case IPP_JSTATE_STOPPED:
      status.state = JobState::kStopped;
      break;
    case IPP_JSTATE_CANCELED:
      status.state = JobState::kCanceled;
      break;
    case IPP_JSTATE_ABORTED:
      status.state = JobState::kAborted;
      break;
    case IPP_JSTATE_COMPLETED:
      status.state = JobState::kCompleted;
      status.reason.clear();
      break;
  }
  if (!state) status.state = JobState::kUnknown;
  ippDelete(response);
  // A queue stopped by the printer's error keeps its jobs waiting: they are not printed.
  if (status.state == JobState::kWaiting || status.state == JobState::kPrinting) {
    const QueueStatus queueStatus = GetQueueStatus(queue);
    if (queueStatus.state == QueueState::kStopped) {
      status.state = JobState::kStopped;
      if (!queueStatus.reason.empty()) status.reason = queueStatus.reason;
    }
  }
  return status;
}

}  // namespace platform

#pragma GCC diagnostic pop
