#include "settings/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

namespace settings {

ReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, std::string& content) {
  content.clear();
  // Non-blocking so that opening a FIFO without a writer returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kFailed;
  struct stat status {};
  ReadStatus result = ReadStatus::kRead;
  if (::fstat(fd, &status) != 0) {
    result = ReadStatus::kFailed;
  } else if (!S_ISREG(status.st_mode)) {
    result = ReadStatus::kNotRegular;
  } else if (static_cast<uint64_t>(status.st_size) > maxBytes) {
    result = ReadStatus::kTooLarge;
  }
  if (result == ReadStatus::kRead) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    try {
      content.resize(static_cast<size_t>(status.st_size) + 1);
      size_t done = 0;
      for (;;) {
        if (done == content.size()) {
          // The file grew while being read.
          if (content.size() > maxBytes) {
            result = ReadStatus::kTooLarge;
            break;
          }
          content.resize(std::min(maxBytes + 1, content.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          result = ReadStatus::kFailed;
          break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
      }
      if (result == ReadStatus::kRead && done > maxBytes) result = ReadStatus::kTooLarge;
      content.resize(done);
    } catch (const std::bad_alloc&) {
      result = ReadStatus::kFailed;
    }
  }
  ::close(fd);
  if (result != ReadStatus::kRead) content.clear();
  return result;
}

bool IsNonRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace settings
