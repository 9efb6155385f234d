/*
 * Implements Font and Canvas on top of Qt. Font wraps a QFont with outline glyphs and no kerning,
 * and each With… call returns a changed copy. Canvas keeps its own State (font, colours, pen,
 * brush, current point) apart from the QPainter and applies it only inside each drawing call. Save
 * and Restore therefore push and pop that State together with the painter's own save and restore.
 * Text is measured and drawn with a font adjusted to the painter's device, and rectangles are
 * painted as exact filled strips rather than stroked outlines.
 */
#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

#include "platform/fonts.h"
#include "platform/picture.h"
#include "platform/qt_text.h"

namespace platform {
namespace {

// QColor built from three channels is fully opaque, so no ColorRef can produce a see-through fill.
QColor ToQColor(ColorRef c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QFont MakeQFont(int pixelHeight, std::string_view face) {
  QFont f(MapFontFace(face));
  // A height of zero or below becomes 1, because QFont does not accept a pixel size that is not
  // positive.
  f.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
  // Outline fonts only: bitmap fonts are not embedded in PDF files.
  f.setStyleStrategy(QFont::ForceOutline);
  // With kerning off, a text's width does not depend on which letters stand next to each other.
  f.setKerning(false);
  return f;
}

// Windows' own font engine rounds every advance to whole device pixels unless hinting is off: on
// a page (PDF or printer) the text is then as wide as on Linux and fits its box the same way. The
// screen keeps its hinted, crisp text.
QFont ForDevice(QFont font, const QPaintDevice* device) {
#ifdef _WIN32
  // With no device the font is treated as for the screen and keeps its hinting. Every device other
  // than a widget, pixmap or image (for example PDF or printer) gets unhinted text.
  const int type = device ? device->devType() : QInternal::Widget;
  if (type != QInternal::Widget && type != QInternal::Pixmap && type != QInternal::Image)
    font.setHintingPreference(QFont::PreferNoHinting);
#else
  (void)device;
#endif
  return font;
}

// Turns dt:: flags into Qt alignment and text flags. Centre wins over right. Vertical alignment is
// honoured only on a single line; multi-line text always starts at the top. Example:
// kSingleLine|kCenter|kVCenter (0x25) gives
// AlignHCenter|TextSingleLine|AlignVCenter|TextShowMnemonic.
int QtFlags(unsigned flags) {
  int q = 0;
  if (flags & dt::kCenter)
    q |= Qt::AlignHCenter;
  else if (flags & dt::kRight)
    q |= Qt::AlignRight;
  else
    q |= Qt::AlignLeft;
  if (flags & dt::kSingleLine) {
    q |= Qt::TextSingleLine;
    if (flags & dt::kVCenter)
      q |= Qt::AlignVCenter;
    else if (flags & dt::kBottom)
      q |= Qt::AlignBottom;
    else
      q |= Qt::AlignTop;
  } else {
    q |= Qt::AlignTop;
    // Wrapping happens only with kWordBreak; kBreakAnywhere on its own changes nothing.
    if (flags & dt::kWordBreak) q |= (flags & dt::kBreakAnywhere) ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
  }
  // Unless kNoPrefix is set, Qt treats '&' as a mnemonic marker and draws "&&" as a single '&'.
  if (!(flags & dt::kNoPrefix)) q |= Qt::TextShowMnemonic;
  if (flags & dt::kNoClip) q |= Qt::TextDontClip;
  return q;
}

}  // namespace

Font Font::CreatePointFont(int tenthsOfPoint, std::string_view face, const Canvas& canvas) {
  // Example: 100 tenths (10 pt) at 96 dpi gives 13.33, rounded to 13 px; at 300 dpi it gives
  // 41.67, rounded to 42 px.
  const double px = static_cast<double>(tenthsOfPoint) * canvas.DpiY() / 720.0;
  return CreatePixelFont(static_cast<int>(std::lround(px)), face);
}

Font Font::CreatePixelFont(int pixelHeight, std::string_view face, int weight) {
  Font f;
  f.font_ = MakeQFont(pixelHeight, face);
  f.font_.setWeight(static_cast<QFont::Weight>(weight));
  // Only fonts made here are non-null. A default Font makes the canvas fall back to 16 px Arial
  // when measuring and drawing.
  f.null_ = false;
  return f;
}

Font Font::WithWeight(int weight) const {
  // Works on a copy; the font it is called on stays unchanged.
  Font f = *this;
  f.font_.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

Font Font::WithItalic(bool italic) const {
  Font f = *this;
  f.font_.setItalic(italic);
  return f;
}

Font Font::WithStretch(int percent) const {
  Font f = *this;
  f.font_.setStretch(percent);
  return f;
}

Font Font::WithUnderline(bool underline) const {
  Font f = *this;
  f.font_.setUnderline(underline);
  return f;
}

Canvas::Canvas(QPainter& painter) : painter_(&painter) {}

// ownPainter_ is declared before painter_, so it is constructed first and painter_ can take its
// pointer.
Canvas::Canvas(QPaintDevice& device) : ownPainter_(std::make_unique<QPainter>(&device)), painter_(ownPainter_.get()) {}

// Defined here, where QPainter is a complete type, as unique_ptr needs for its deleter. Destroying
// an owned painter ends painting on the device.
Canvas::~Canvas() = default;

int Canvas::DpiX() const { return painter_->device()->logicalDpiX(); }
int Canvas::DpiY() const { return painter_->device()->logicalDpiY(); }

void Canvas::Save() {
  saved_.push_back(state_);
  painter_->save();
}

void Canvas::Restore() {
  // A Restore without a matching Save leaves both this stack and the painter's untouched, so the
  // two stay at the same depth.
  if (saved_.empty()) return;
  state_ = saved_.back();
  saved_.pop_back();
  painter_->restore();
}

void Canvas::SetFont(const Font& font) { state_.font = font; }

void Canvas::SetPen(ColorRef color, int width) {
  state_.hasPen = true;
  state_.penColor = color;
  // A width of zero or a negative width becomes 1.
  state_.penWidth = width > 0 ? width : 1;
}
void Canvas::SetNullPen() { state_.hasPen = false; }
void Canvas::SetBrush(ColorRef color) {
  state_.hasBrush = true;
  state_.brushColor = color;
}
void Canvas::SetNullBrush() { state_.hasBrush = false; }
void Canvas::SelectBlackPenAndBrush() {
  SetPen(0, 1);
  SetBrush(0);
}

Size Canvas::GetTextExtent(std::string_view text) const {
  // Uses the same fallback font and device adjustment as DrawText, so a measured width matches the
  // drawn one. The height is ascent plus descent, without leading.
  const QFont font =
      ForDevice(state_.font.IsNull() ? MakeQFont(16, "Arial") : state_.font.GetQFont(), painter_->device());
  const QFontMetrics fm(font, painter_->device());
  return Size{fm.horizontalAdvance(ToQString(text)), fm.ascent() + fm.descent()};
}

int Canvas::DrawText(std::string_view text, Rect& rect, unsigned flags) {
  const QFont font =
      ForDevice(state_.font.IsNull() ? MakeQFont(16, "Arial") : state_.font.GetQFont(), painter_->device());
  const QString s = ToQString(text);
  const int qflags = QtFlags(flags);
  const QRect box(rect.left, rect.top, rect.Width(), rect.Height());
  const QFontMetrics fm(font, painter_->device());
  const QRect bounds = fm.boundingRect(box, qflags, s);
  const int lineHeight = fm.ascent() + fm.descent();
  // Empty text has height 0. Any other text is at least one line high, even when Qt's bounding
  // rectangle is smaller.
  const int height = s.isEmpty() ? 0 : std::max(bounds.height(), lineHeight);

  if (flags & dt::kCalcRect) {
    // Only right and bottom change, so the measured rectangle keeps its top-left corner.
    rect.right = rect.left + bounds.width();
    rect.bottom = rect.top + height;
    return height;
  }
  if (s.isEmpty()) return 0;

  // The painter's save and restore keep this call's clip, font and pen from affecting later
  // drawing.
  painter_->save();
  if (!(flags & dt::kNoClip)) painter_->setClipRect(box, Qt::IntersectClip);
  painter_->setFont(font);
  // The opaque background covers only the text's bounding rectangle, not the whole box.
  if (state_.bkMode == BkMode::kOpaque) painter_->fillRect(bounds, ToQColor(state_.bkColor));
  painter_->setPen(ToQColor(state_.textColor));
  painter_->drawText(box, qflags, s);
  painter_->restore();
  return height;
}

void Canvas::Rectangle(const Rect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  const int pw = state_.hasPen ? state_.penWidth : 0;
  // The fill goes only where an inside remains. Example: a 10×6 rectangle with a pen of width 2
  // gets a 6×2 fill at (left+2, top+2). With a pen of width 4 it gets no fill, because 8 is not
  // less than 6.
  if (state_.hasBrush && rect.Width() > 2 * pw && rect.Height() > 2 * pw) {
    painter_->fillRect(QRect(rect.left + pw, rect.top + pw, rect.Width() - 2 * pw, rect.Height() - 2 * pw),
                       ToQColor(state_.brushColor));
  }
  if (pw > 0) {
    const QColor c = ToQColor(state_.penColor);
    const int w = rect.Width(), h = rect.Height();
    // Clamped so that a pen wider than the rectangle covers the rectangle and no more.
    const int bw = std::min(pw, w), bh = std::min(pw, h);
    painter_->fillRect(QRect(rect.left, rect.top, w, bh), c);
    // right and bottom are exclusive, so the far strips start one pen width before them.
    painter_->fillRect(QRect(rect.left, rect.bottom - bh, w, bh), c);
    painter_->fillRect(QRect(rect.left, rect.top, bw, h), c);
    painter_->fillRect(QRect(rect.right - bw, rect.top, bw, h), c);
  }
}

void Canvas::FillRect(const Rect& rect, ColorRef color) {
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  // Uses the given colour and ignores the current pen and brush.
  painter_->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void Canvas::MoveTo(int x, int y) {
  state_.curX = x;
  state_.curY = y;
}

void Canvas::LineTo(int x, int y) {
  if (state_.hasPen) {
    painter_->save();
    QPen pen(ToQColor(state_.penColor));
    pen.setWidth(state_.penWidth);
    pen.setCapStyle(Qt::FlatCap);
    // Flat caps and no antialiasing keep the line on whole pixels, ending exactly at its end
    // points.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(pen);
    painter_->drawLine(state_.curX, state_.curY, x, y);
    painter_->restore();
  }
  // The current point moves even with a null pen, so a chain of LineTo calls stays connected.
  MoveTo(x, y);
}

void Canvas::DrawPicture(const Picture& picture, const Rect& dest) {
  if (picture.IsNull() || dest.Width() <= 0 || dest.Height() <= 0) return;
  painter_->save();
  // Without smoothing, the scaled pixels keep hard edges. The painter's save and restore keep this
  // hint local to this call.
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_->drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()), picture.Image());
  painter_->restore();
}

void Canvas::DrawImage(const QImage& image, int x, int y) {
  // Drawn at the image's own size, with its top-left corner at (x, y).
  if (!image.isNull()) painter_->drawImage(QPoint(x, y), image);
}

}  // namespace platform
