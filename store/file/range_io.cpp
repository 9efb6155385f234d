/*
 * Turns the single transfers and lock calls of settings::file_io into whole operations. Reads and
 * writes loop until every byte has moved, end of file or an error ends them, and the cause goes to
 * `error`.
 */
#include "store/file/range_io.h"

#include "settings/file_io.h"

namespace store::range_io {

bool TryLock(int fd, uint64_t offset, uint64_t count, bool lock, bool shared, int& error) {
  const int result = lock ? settings::file_io::TryLockRange(fd, offset, count, shared)
                          : settings::file_io::UnlockRange(fd, offset, count);
  // A zero result is success. Any other result is the cause itself and is passed on unchanged.
  if (result == 0) return true;
  error = result;
  return false;
}

bool ReadAt(int fd, uint64_t offset, uint8_t* data, size_t size, int& error, size_t* got) {
  size_t done = 0;
  if (got) *got = 0;
  while (done < size) {
    // The offset and the destination both advance by what has moved so far, so a read split into 4
    // and 6 bytes lands contiguously.
    const int64_t n = settings::file_io::ReadAt(fd, offset + done, data + done, size - done);
    if (n < 0) {
      error = errno;
      return false;
    }
    // A zero-byte read is end of file. The call still succeeds, and `got` holds what came, e.g. 6
    // of 10 bytes.
    if (n == 0) break;
    done += static_cast<size_t>(n);
    if (got) *got = done;
  }
  return true;
}

bool WriteAt(int fd, uint64_t offset, const uint8_t* data, size_t size, int& error) {
  size_t done = 0;
  while (done < size) {
    const int64_t n = settings::file_io::WriteAt(fd, offset + done, data + done, size - done);
    if (n < 0) {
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
