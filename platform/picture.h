#pragma once
// A picture file (GIF, JPEG, PNG) decoded into memory, drawn stretched by Canvas::DrawPicture.

#include <QImage>
#include <string>

namespace platform {

class Picture {
 public:
  // False when the file is missing, is not a regular file or cannot be decoded; the picture is
  // then empty.
  bool Load(const std::string& path);
  void Destroy() { image_ = QImage(); }
  bool IsNull() const { return image_.isNull(); }
  int GetWidth() const { return image_.width(); }
  int GetHeight() const { return image_.height(); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

}  // namespace platform
