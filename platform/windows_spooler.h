#pragma once
// What only the Windows spooler needs beside the common spooler interface.

#include <string>
#include <vector>

namespace platform {

// The numbers of the jobs in the queue whose document name is `title` (UTF-8), in the spooler's
// order; empty when there are none or the queue cannot be asked.
std::vector<int> FindJobsByDocumentName(const std::string& queue, const std::string& title);

}  // namespace platform
