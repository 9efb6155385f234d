#include "settings/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

namespace settings {

OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  OpenedFile opened;
  // Non-blocking so that opening a FIFO without a writer returns at once.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    opened.error = errno;
    opened.status = errno == ENOENT || errno == ENOTDIR ? OpenStatus::kMissing : OpenStatus::kFailed;
    return opened;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    opened.error = errno;
    ::close(fd);
    return opened;
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    opened.status = OpenStatus::kNotRegular;
    return opened;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  opened.status = OpenStatus::kOpened;
  opened.fd = fd;
  opened.size = static_cast<uint64_t>(status.st_size);
  return opened;
}

ReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, std::string& content) {
  content.clear();
  const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  switch (opened.status) {
    case OpenStatus::kOpened:
      break;
    case OpenStatus::kMissing:
      return ReadStatus::kMissing;
    case OpenStatus::kNotRegular:
      return ReadStatus::kNotRegular;
    case OpenStatus::kFailed:
      return ReadStatus::kFailed;
  }
  const int fd = opened.fd;
  ReadStatus result = opened.size > maxBytes ? ReadStatus::kTooLarge : ReadStatus::kRead;
  if (result == ReadStatus::kRead) {
    try {
      content.resize(static_cast<size_t>(opened.size) + 1);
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
