#include "store/file/range_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace store::range_io {

bool TryLock(int fd, uint64_t offset, uint64_t count, bool lock, bool shared, int& error) {
  struct flock range {};
  range.l_type = lock ? (shared ? F_RDLCK : F_WRLCK) : F_UNLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(offset);
  range.l_len = static_cast<off_t>(count);
  range.l_pid = 0;
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
  error = errno;
  return false;
}

bool ReadAt(int fd, uint64_t offset, uint8_t* data, size_t size, int& error, size_t* got) {
  size_t done = 0;
  if (got) *got = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
    if (got) *got = done;
  }
  return true;
}

bool WriteAt(int fd, uint64_t offset, const uint8_t* data, size_t size, int& error) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      error = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace store::range_io
