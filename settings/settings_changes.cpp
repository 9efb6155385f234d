#include "settings/settings_changes.h"

#include <cerrno>

namespace settings {

WriteCause WriteCauseFromErrno(int error) {
  switch (error) {
    case 0:
      return WriteCause::kNone;
    case ENOENT:
    case ENOTDIR:
      return WriteCause::kFolderMissing;
    case EACCES:
    case EPERM:
      return WriteCause::kNoPermission;
    case EROFS:
      return WriteCause::kReadOnlyDisk;
    case ENOSPC:
#ifdef EDQUOT  // Windows has no errno of its own for a quota; file_io reports it as ENOSPC
    case EDQUOT:
#endif
    case EFBIG:
      return WriteCause::kDiskFull;
    case EISDIR:
      return WriteCause::kNotRegular;
    default:
      return WriteCause::kOther;
  }
}

}  // namespace settings
