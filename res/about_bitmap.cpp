// The picture of the about box: a filled-in form sticking out of an envelope, with a coin for
// the amount collected on delivery. Drawn here so the program ships no picture file for it.

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace res {

QImage AboutBitmap() {
  // 32 × 32 so that it fits before the text that "<tab40>" places 40 pixels from the left.
  QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor outline(0, 64, 164);

  // The form: a yellow sheet with written lines, half inside the envelope.
  p.setPen(QPen(QColor(120, 100, 40), 1));
  p.setBrush(QColor(255, 236, 150));
  p.drawRect(QRectF(6.5, 1.5, 18, 16));
  p.setPen(QPen(QColor(90, 90, 90), 1));
  for (int y : {5, 8}) p.drawLine(QPointF(9, y + 0.5), QPointF(22, y + 0.5));

  // The envelope: white body, the flap as a V down to the middle.
  p.setPen(QPen(outline, 1.4));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 11.5, 26, 17));
  QPainterPath flap;
  flap.moveTo(1.5, 11.5);
  flap.lineTo(14.5, 21.5);
  flap.lineTo(27.5, 11.5);
  p.setBrush(Qt::NoBrush);
  p.drawPath(flap);

  // The coin with a euro sign: an open arc and two bars.
  p.setPen(QPen(QColor(110, 70, 0), 1.2));
  p.setBrush(QColor(235, 180, 40));
  p.drawEllipse(QPointF(24.0, 24.0), 7.0, 7.0);
  p.setPen(QPen(QColor(110, 70, 0), 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(20.5, 20.0, 7.5, 8.0), 45 * 16, 270 * 16);
  p.drawLine(QPointF(19.5, 23.0), QPointF(24.5, 23.0));
  p.drawLine(QPointF(19.5, 25.2), QPointF(24.5, 25.2));
  p.end();
  return img;
}

}  // namespace res
