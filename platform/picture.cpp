#include "platform/picture.h"

#include "settings/regular_file.h"

namespace platform {
namespace {
// Far beyond any form picture or background; a bigger file is not decoded at all.
constexpr size_t kMaxPictureBytes = 64 * 1024 * 1024;
}  // namespace

bool Picture::Load(const std::string& path) {
  image_ = QImage();
  // Read through the one checked open: a FIFO or device in the picture's place would hang the decoder.
  std::string bytes;
  if (path.empty() || settings::ReadRegularFile(path, kMaxPictureBytes, bytes) != settings::ReadStatus::kRead) {
    return false;
  }
  QImage loaded;
  if (!loaded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) return false;
  image_ = std::move(loaded);
  return true;
}

}  // namespace platform
