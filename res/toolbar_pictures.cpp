// The ten pictures of the form window's toolbar, drawn here at 22 × 20 on a transparent
// background: sender card, letter, parcel with coin, voucher, parcel, globe, magnifier, ledger,
// printer, information sign. Drawn with shapes only, so no font is needed.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <iterator>

namespace res {
namespace {

// The cell size must match the 22 × 20 that toolbars.cpp gives toolbar 128, because the strip is
// cut into buttons by those numbers.
constexpr int kW = 22;
constexpr int kH = 20;

const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kCardboard(196, 148, 88);
const QColor kTape(150, 104, 52);
const QColor kBlue(34, 98, 186);
const QColor kGold(240, 190, 30);

// A gold disc of radius 4 with a vertical stroke. The letter, the parcel with coin and the voucher
// all place it at (16.5, 15), in their lower right corner.
void Coin(QPainter& p, QPointF centre) {
  p.setPen(QPen(QColor(150, 110, 0), 1));
  p.setBrush(kGold);
  p.drawEllipse(centre, 4.0, 4.0);
  p.setPen(QPen(QColor(150, 110, 0), 1.2));
  p.drawLine(centre + QPointF(0, -2.2), centre + QPointF(0, 2.2));
}

void SenderCard(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(kPaper);
  // Edges sit on half pixels so that a 1-pixel pen covers exactly one pixel row or column; on
  // whole pixels, antialiasing would smear it over two.
  p.drawRoundedRect(QRectF(1.5, 3.5, 19, 13), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(6.5, 8), 2.2, 2.2);
  // Chord angles are in sixteenths of a degree, so 0 to 180 × 16 is the upper half of the ellipse:
  // the shoulders below the head.
  p.drawChord(QRectF(3, 10.5, 7, 6), 0, 180 * 16);
  p.setPen(QPen(QColor(110, 110, 110), 1));
  for (int y : {7, 10, 13}) p.drawLine(QPointF(11.5, y + 0.5), QPointF(18.5, y + 0.5));
}

void Letter(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 3.5, 18, 12));
  p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(10.5, 10.5), QPointF(19.5, 3.5)}));
  Coin(p, {16.5, 15});
}

void Parcel(QPainter& p, bool withCoin) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(kCardboard);
  p.drawRect(QRectF(2.5, 5.5, 15, 12));
  p.setBrush(kCardboard.lighter(115));
  // The lighter top face and darker right face are drawn after the front, so they share its edges
  // and give the box depth.
  p.drawPolygon(QPolygonF({QPointF(2.5, 5.5), QPointF(6.5, 1.5), QPointF(20.5, 1.5), QPointF(17.5, 5.5)}));
  p.setBrush(kCardboard.darker(115));
  p.drawPolygon(QPolygonF({QPointF(17.5, 5.5), QPointF(20.5, 1.5), QPointF(20.5, 13.5), QPointF(17.5, 17.5)}));
  p.setPen(QPen(kTape, 2));
  p.drawLine(QPointF(10, 5.5), QPointF(10, 17));
  // The coin is drawn last so that it covers the tape and the box edge.
  if (withCoin) Coin(p, {16.5, 15});
}

void Voucher(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(1.5, 4.5, 19, 11));
  p.setPen(QPen(QColor(200, 40, 40), 1));
  p.drawLine(QPointF(1.5, 7.5), QPointF(20.5, 7.5));
  p.setPen(QPen(QColor(110, 110, 110), 1));
  p.drawLine(QPointF(4, 10.5), QPointF(12, 10.5));
  p.drawLine(QPointF(4, 13), QPointF(10, 13));
  Coin(p, {16.5, 15});
}

void Globe(QPainter& p) {
  const QPointF c(11, 10);
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(90, 160, 230));
  p.drawEllipse(c, 8.5, 8.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 160, 70));
  p.drawEllipse(QPointF(8, 7), 3.5, 2.5);
  p.drawEllipse(QPointF(14, 13), 3.0, 3.5);
  // The white lines have alpha 170, so the meridian and equator show the land and sea through
  // them.
  p.setPen(QPen(QColor(255, 255, 255, 170), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 3.5, 8.5);
  p.drawLine(QPointF(2.5, 10), QPointF(19.5, 10));
}

void Magnifier(QPainter& p) {
  p.setPen(QPen(kOutline, 1.5));
  p.setBrush(QColor(210, 235, 255));
  p.drawEllipse(QPointF(8.5, 8), 5.5, 5.5);
  // RoundCap rounds both ends of the thick handle; with a flat cap it would end square against the
  // lens.
  p.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(12.8, 12.3), QPointF(18.5, 18));
}

// A bound ledger with ruled lines and a tick: the journal of what went out.
void Ledger(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(60, 120, 70));
  p.drawRoundedRect(QRectF(3.5, 1.5, 15, 17), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(6.5, 3.5, 10, 13));
  p.setPen(QPen(QColor(110, 110, 110), 1));
  for (int y : {6, 9, 12}) p.drawLine(QPointF(8, y + 0.5), QPointF(15, y + 0.5));
  p.setPen(QPen(QColor(200, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
  p.drawPolyline(QPolygonF({QPointF(12.5, 14.5), QPointF(14.5, 16.5), QPointF(19.5, 10.5)}));
}

void Printer(QPainter& p) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(5.5, 1.5, 11, 6));
  p.setBrush(QColor(170, 170, 180));
  p.drawRoundedRect(QRectF(1.5, 6.5, 19, 8), 1.5, 1.5);
  p.setBrush(kPaper);
  p.drawRect(QRectF(5.5, 11.5, 11, 7));
  p.setPen(QPen(QColor(110, 110, 110), 1));
  p.drawLine(QPointF(7.5, 14.5), QPointF(14.5, 14.5));
  p.drawLine(QPointF(7.5, 16.5), QPointF(12.5, 16.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 180, 60));
  p.drawEllipse(QPointF(17.5, 9), 1.0, 1.0);
}

void InfoSign(QPainter& p) {
  p.setPen(QPen(kBlue.darker(130), 1));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(11, 10), 8.5, 8.5);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);
  p.drawRect(QRectF(9.6, 8.5, 2.8, 7.5));
}

}  // namespace

QImage MainToolbarPictures() {
  // Entry order sets each picture's place in the strip. It must follow the buttons of toolbar 128,
  // separators skipped: ten pictures for its ten commands.
  const std::function<void(QPainter&)> pictures[] = {
      SenderCard,
      Letter,
      [](QPainter& p) { Parcel(p, true); },
      Voucher,
      [](QPainter& p) { Parcel(p, false); },
      Globe,
      Magnifier,
      Ledger,
      Printer,
      InfoSign,
  };
  // For ten pictures the strip is 22 × 10 = 220 by 20 pixels. The transparent fill is needed
  // because a new QImage's pixels are undefined.
  QImage strip(kW * static_cast<int>(std::size(pictures)), kH, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  int x = 0;
  for (const auto& draw : pictures) {
    // save, translate and clip let each function draw in local coordinates 0 to 22, keep
    // antialiased overruns out of the next cell, and hand pen, brush and transform back to
    // restore.
    painter.save();
    painter.translate(x, 0);
    painter.setClipRect(0, 0, kW, kH);
    draw(painter);
    painter.restore();
    // The cells start at x 0, 22, 44 and so on up to 198.
    x += kW;
  }
  return strip;
}

}  // namespace res
