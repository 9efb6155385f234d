#include "platform/cups_spooler.h"

#include <cups/cups.h>
// The driver description is the only place a queue states its printable area per paper size; the
// newer destination API gives it rounded to hundredths of a millimetre.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#include <unistd.h>

namespace platform {
namespace {

// Text from the spooler goes into messages: no control character may reach a terminal.
std::string Printable(const char* s) {
  std::string out;
  for (const char* p = s ? s : ""; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  return out;
}

std::string Quoted(const std::string& queue) { return "\u201E" + Printable(queue.c_str()) + "\u201C"; }

std::string WithReason(const std::string& sentence, const std::string& reason) {
  return reason.empty() ? sentence + "." : sentence + " (" + reason + ").";
}

// "queue/instance": the spooler knows only the queue; an instance is a set of options kept
// beside it (lpoptions -p queue/instance).
struct QueueName {
  std::string queue;
  std::string instance;
};
QueueName SplitQueueName(const std::string& name) {
  const size_t slash = name.find('/');
  if (slash == std::string::npos) return {name, {}};
  return {name.substr(0, slash), name.substr(slash + 1)};
}

// The instance's options, or false when there is no such instance.
bool InstanceOptions(const QueueName& name, std::vector<std::pair<std::string, std::string>>& options) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.queue.c_str(), name.instance.c_str());
  if (!dest) return false;
  const bool found = dest->instance && name.instance == dest->instance;
  for (int i = 0; found && i < dest->num_options; ++i)
    options.emplace_back(dest->options[i].name, dest->options[i].value);
  cupsFreeDests(1, dest);
  return found;
}

std::string DestName(const cups_dest_t& dest) {
  std::string name = dest.name;
  if (dest.instance) name += std::string("/") + dest.instance;
  return name;
}

}  // namespace

std::vector<std::string> ListPrinterQueues() {
  cups_dest_t* dests = nullptr;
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
    margins = {a4->left, a4->length - a4->top, a4->width - a4->right, a4->bottom};
  }
  ppdClose(ppd);
  return margins;
}

QueueStatus GetQueueStatus(const std::string& queue) {
  QueueStatus status;
  const QueueName name = SplitQueueName(queue);
  std::vector<std::pair<std::string, std::string>> unused;
  if (!name.instance.empty() && !InstanceOptions(name, unused)) {
    status.state = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? QueueState::kUnreachable
                                                                           : QueueState::kUnknown;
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
  if (!response || error > IPP_STATUS_OK_CONFLICTING) {
    status.state = error == IPP_STATUS_ERROR_NOT_FOUND ? QueueState::kUnknown : QueueState::kUnreachable;
    status.reason = Printable(cupsLastErrorString());
    ippDelete(response);
    return status;
  }
  ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
  status.reason = message ? Printable(ippGetString(message, 0, nullptr)) : std::string();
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

std::string QueueRefusalText(const std::string& queue, const QueueStatus& status) {
  const std::string head = "Der Drucker " + Quoted(queue) + " nimmt keine Aufträge an: ";
  switch (status.state) {
    case QueueState::kReady:
      return {};
    case QueueState::kRejecting:
      return WithReason(head + "er weist neue Aufträge ab", status.reason);
    case QueueState::kStopped:
      return WithReason(head + "er ist angehalten", status.reason);
    case QueueState::kUnknown:
      return "Den Drucker " + Quoted(queue) + " gibt es nicht.";
    case QueueState::kUnreachable:
      return WithReason(head + "der Druckdienst (CUPS) ist nicht erreichbar", status.reason);
  }
  return {};
}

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
  all.insert(all.end(), options.begin(), options.end());
  int count = 0;
  cups_option_t* cupsOptions = nullptr;
  for (const auto& [option, value] : all) count = cupsAddOption(option.c_str(), value.c_str(), count, &cupsOptions);
  const int job =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, name.queue.c_str(), pdfPath.c_str(), title.c_str(), count, cupsOptions);
  cupsFreeOptions(count, cupsOptions);
  if (job <= 0) {
    error = WithReason("Der Drucker " + Quoted(queue) + " nimmt keine Aufträge an: der Auftrag wurde abgewiesen",
                       Printable(cupsLastErrorString()));
    return 0;
  }
  return job;
}

}  // namespace platform

#pragma GCC diagnostic pop
