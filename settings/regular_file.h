#pragma once
// Opening a file that a user named or that sits in the data folder, guarded against what is not a
// file: a FIFO or device is never opened for blocking reads, the check is made on the opened
// descriptor itself (nothing can be swapped in between a check and the open), and no read goes
// past a size that no real file of the kind reaches. OpenRegularFile and IsNonRegularFile are
// defined per system (file_io_posix.cpp, file_io_windows.cpp).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace settings {

enum class OpenStatus { kOpened, kMissing, kNotRegular, kFailed };

struct OpenedFile {
  OpenStatus status = OpenStatus::kFailed;
  int fd = -1;        // kOpened: a blocking descriptor of a regular file; the caller closes it
  int error = 0;      // kMissing, kFailed: errno of the open
  uint64_t size = 0;  // kOpened: the size when opened
};

// `flags`: O_RDONLY or O_RDWR, with O_CREAT (then `mode`) as needed; O_NOCTTY and O_CLOEXEC are
// added (on Windows: the handle is not inherited, and other handles may read, write, rename it). Opened without
// blocking, then checked with fstat; anything but a regular file is closed again. A missing path (or folder on the way)
// is kMissing.
OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode = 0666);

enum class ReadStatus { kRead, kMissing, kNotRegular, kTooLarge, kFailed };

// Reads the regular file at `path` into `content` (cleared first). Anything but kRead leaves
// `content` empty.
ReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, std::string& content);

// Whether the path names something that is not a regular file (a FIFO, device or folder);
// false for a regular file and for a missing path. Only a first word to the user before any
// work: what is then opened is checked again by OpenRegularFile.
bool IsNonRegularFile(const std::string& path);

}  // namespace settings
