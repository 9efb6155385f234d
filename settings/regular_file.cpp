/*
 * Reads a whole regular file into a string, refusing what OpenRegularFile does not open as a
 * regular file and anything over maxBytes, even a file that grows after the open; an opened
 * descriptor is closed on every path, and any outcome but kRead leaves the string empty.
 */
#include "settings/regular_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

#include "settings/file_io.h"

namespace settings {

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
      // One byte more than the size at open: an unchanged file of 100 bytes fills 100 of 101
      // bytes, the next read returns 0 and ends the loop, so only a file that grew fills the
      // buffer.
      content.resize(static_cast<size_t>(opened.size) + 1);
      size_t done = 0;
      for (;;) {
        if (done == content.size()) {
          // The file grew while being read.
          if (content.size() > maxBytes) {
            result = ReadStatus::kTooLarge;
            break;
          }
          // Example with maxBytes 1000 and 100 bytes at open: size 101 grows to min(1001, 4298) =
          // 1001; filling that too gives kTooLarge.
          content.resize(std::min(maxBytes + 1, content.size() * 2 + 4096));
        }
        const int64_t n = file_io::Read(fd, content.data() + done, content.size() - done);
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
  file_io::Close(fd);
  if (result != ReadStatus::kRead) content.clear();
  return result;
}

}  // namespace settings
