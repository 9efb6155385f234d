#include "platform/picture.h"

#include "platform/qt_text.h"

namespace platform {

bool Picture::Load(const std::string& path) {
  QImage loaded;
  if (path.empty() || !loaded.load(PathToQString(path))) {
    image_ = QImage();
    return false;
  }
  image_ = std::move(loaded);
  return true;
}

}  // namespace platform
