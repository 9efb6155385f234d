#pragma once
// Reading a whole file that a user named or that sits in the data folder, guarded against what
// is not a file: a FIFO or device is never opened for blocking reads, and no read goes past a
// size that no real file of the kind reaches.

#include <cstddef>
#include <string>

namespace settings {

enum class ReadStatus { kRead, kMissing, kNotRegular, kTooLarge, kFailed };

// Reads the regular file at `path` into `content` (cleared first). Anything but kRead leaves
// `content` empty.
ReadStatus ReadRegularFile(const std::string& path, size_t maxBytes, std::string& content);

// Whether the path names something that is not a regular file (a FIFO, device or folder);
// false for a regular file and for a missing path.
bool IsNonRegularFile(const std::string& path);

}  // namespace settings
