#pragma once
// Keys written together in one write of "data.ini" (all of them or none), and what came of it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings_keys.h"

namespace settings {

class Changes {
 public:
  Changes& Set(const TextKey& key, std::string_view value) { return Set(key.name, value); }
  Changes& Set(const IntKey& key, int32_t value) { return Set(key.name, std::to_string(value)); }
  // By name, for keys outside the table.
  Changes& Set(std::string_view key, std::string_view value) {
    items_.emplace_back(std::string(key), std::string(value));
    return *this;
  }
  // In the order they were set; a key set twice is written with its last value.
  const std::vector<std::pair<std::string, std::string>>& Items() const { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

// Why a write did not happen. The file is then exactly as it was.
enum class WriteCause {
  kNone,           // written
  kNotRegular,     // a folder, FIFO or device stands where the file belongs
  kUnreadable,     // the file is there but cannot be read, so it is not replaced
  kTooLarge,       // the file is larger than any settings file; not replaced either
  kFolderMissing,  // the data folder is missing
  kNoPermission,   // no right to write into the folder or onto the file
  kReadOnlyDisk,   // the file system is mounted read-only
  kDiskFull,       // no space (or quota) left for the new file
  kOther,          // another system error, in `error`
};

struct WriteResult {
  WriteCause cause = WriteCause::kNone;
  int error = 0;     // errno of the failed step, 0 when there was none
  std::string path;  // the file that was to be written
  explicit operator bool() const { return cause == WriteCause::kNone; }
};

// The cause for an errno of creating, writing, flushing or renaming the new file.
WriteCause WriteCauseFromErrno(int error);

}  // namespace settings
