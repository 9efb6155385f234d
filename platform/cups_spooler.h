#pragma once
// What only the CUPS spooler offers beside the common spooler interface.

#include <string>
#include <utility>
#include <vector>

namespace platform {

// Hands a finished PDF to the queue. The job id (> 0) on success; 0 with a German sentence in
// `error` (UTF-8) naming the queue and the spooler's reason.
int SubmitPdf(const std::string& queue, const std::string& pdfPath, const std::string& title,
              const std::vector<std::pair<std::string, std::string>>& options, std::string& error);

}  // namespace platform
