#pragma once
// A picture file of the given size in a temporary folder: white with a light yellow block in the
// top-left corner, to see where it lands (large enough to survive shrinking, too light to count
// as ink).

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace output_test {

class PictureFile {
 public:
  PictureFile(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) img.setPixel(x, y, qRgb(255, 255, 0));
    path_ = dir_.filePath(QStringLiteral("form.png")).toStdString();
    img.save(QString::fromStdString(path_));
  }
  const std::string& Path() const { return path_; }

 private:
  QTemporaryDir dir_;
  std::string path_;
};

}  // namespace output_test
