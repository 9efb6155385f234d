#pragma once
// Finding drawn pixels in a rendered control.

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>

// Bounding box of the pixels that match; an empty rectangle when none does.
inline QRect InkBox(const QImage& image, const std::function<bool(QColor)>& match) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (match(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

inline bool IsDark(QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }
