#pragma once
// Small helpers shared by the output tests: images at a fixed resolution and where ink lands.

#include <QImage>
#include <string>

#include "platform/geometry.h"

namespace output_test {

inline QImage WhiteImage(int w, int h, int dpi) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  return img;
}

// Bounding box of the pixels darker than mid-grey within `area`; empty when there are none.
inline platform::Rect DarkInk(const QImage& img, platform::Rect area) {
  platform::Rect r{area.right, area.bottom, -1, -1};
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, img.height()); ++y)
    for (int x = std::max(area.left, 0); x < std::min(area.right, img.width()); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  if (r.right < 0) return platform::Rect{};
  return r;
}

inline platform::Rect DarkInk(const QImage& img) {
  return DarkInk(img, platform::Rect{0, 0, img.width(), img.height()});
}

}  // namespace output_test
