/*
 * Draws a block of label rows, each with a value box to its right, optionally under a title bar,
 * in a button the owner draws. PrepareCaption splits the window text into title and labels and
 * marks the layout stale; the next DrawItem then runs Fit to choose a font size and row metrics
 * for the current height. RowBand and HitRow reuse those metrics to place rows and find the row
 * under the mouse. The setters only store per-row values, links, pictures and child windows in
 * fixed arrays of kMaxRows and request a repaint.
 */
#include "ui/controls/field_ctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "platform/canvas.h"
#include "res/resources.h"
#include "text/cp1252.h"
#include "text/split_text.h"
#include "ui/skin_settings.h"

namespace ui {
namespace {

constexpr const char* kFace = "MS Sans Serif";

}  // namespace

CFieldCtrl::CFieldCtrl(QWidget* parent, int controlId) : OwnerDrawButton(parent, controlId) {
  // By default child windows get a frame, and rows show no picture until SetImage gives them one.
  frameChild_.fill(true);
  image_.fill(-1);
  valueBackground_.fill(platform::Rgb(255, 255, 255));
  valueText_.fill(platform::Rgb(0, 0, 0));
  // With no cursor id in the skin, fieldCursor_ stays empty and mouseMoveEvent never sets a
  // cursor; mouse tracking delivers moves without a button held.
  if (const int id = GetSkinSettings().fieldCursorId) fieldCursor_ = res::LoadCursor(id);
  setMouseTracking(true);
}

void CFieldCtrl::PrepareCaption() {
  const CSplitText parts(GetWindowText(), '\n');
  // Part 0 is the title and each later part is one label, so a caption without a newline has no
  // rows, and one with 150 lines keeps only the first 100 labels. A title of "no" under
  // EqualsNoCase hides the title bar.
  rowCount_ = std::clamp(parts.GetCount() - 1, 0, kMaxRows);
  title_ = parts.GetPart(0);
  showTitle_ = !text::EqualsNoCase(title_, "no");
  for (int i = 0; i < rowCount_; ++i) {
    std::string label = parts.GetPart(i + 1);
    if (label.find("<b>") != std::string::npos) {
      // Every "<b>" in the label is removed, wherever it stands, before the row is marked bold.
      for (size_t at; (at = label.find("<b>")) != std::string::npos;) label.erase(at, 3);
      bold_[static_cast<size_t>(i)] = 1;
    }
    labels_[static_cast<size_t>(i)] = label;
  }
  // Row count and label widths may have changed, so the next DrawItem must fit again.
  layoutNeeded_ = true;
  update();
}

void CFieldCtrl::SetValue(int row, const std::string& text) {
  // A row outside 0..kMaxRows-1 is ignored, but a repaint is still requested.
  if (row >= 0 && row < kMaxRows) values_[static_cast<size_t>(row)] = text;
  update();
}
void CFieldCtrl::SetLink(int row, int link) {
  if (row >= 0 && row < kMaxRows) link_[static_cast<size_t>(row)] = link;
  update();
}
void CFieldCtrl::SetImage(int row, int image) {
  if (row >= 0 && row < kMaxRows) image_[static_cast<size_t>(row)] = image;
  update();
}
void CFieldCtrl::SetChildWindow(int place, QWidget* window, bool framed) {
  if (place < 0 || place >= kChildPlaces) return;
  children_[static_cast<size_t>(place)] = window;
  frameChild_[static_cast<size_t>(place)] = framed;
  update();
}

void CFieldCtrl::Fit(platform::Canvas& canvas) {
  using namespace platform;
  const int height = GetClientRect().Height();
  const int lines = rowCount_ + (showTitle_ ? 1 : 0);
  // Fitting starts at 12 pt (120 tenths) and drops 1 pt at a time while title and rows overflow
  // the height, down to 8 pt. The metrics come from the extent of "Abq": margin half its width,
  // row height 1.25 times its height, gap a quarter of the row height.
  fontSize_ = 120;
  int e = 0;
  for (;;) {
    canvas.SetFont(Font::CreatePointFont(fontSize_, kFace, canvas));
    const Size abq = canvas.GetTextExtent("Abq");
    margin_ = abq.cx / 2;
    rowHeight_ = abq.cy + abq.cy / 4;
    gap_ = rowHeight_ / 4;
    if (rowCount_ == 0) break;
    // Surplus height; for example, with a row height of 20 and a gap of 5, three labels plus a
    // title need 4 * 25 + 2 * 5 = 110 pixels, so a height of 130 leaves e = 20. The gap then
    // widens to min(5 + (20 - 10) / 4, 10) = 7.
    e = height - ((rowHeight_ + gap_) * lines + 2 * gap_);
    if (e < 0 && fontSize_ > 80) {
      fontSize_ -= 10;
      continue;
    }
    int widest = 0;
    for (int i = 0; i < rowCount_; ++i)
      widest = std::max(widest, canvas.GetTextExtent(labels_[static_cast<size_t>(i)]).cx);
    labelWidth_ = widest + 2 * margin_;
    if (e >= 0) gap_ = std::min(gap_ + (e - 2 * gap_) / lines, rowHeight_ / 2);
    break;
  }
  // Drawing uses at most 10 pt, while the metrics keep the values measured at the fitted size.
  fontSize_ = std::min(fontSize_, 100);
}

std::pair<int, int> CFieldCtrl::RowBand(int row) const {
  const int t = showTitle_ ? 1 : 0;
  // The title, when shown, takes the first step. With a row height of 20 and a gap of 7, row 0
  // under a title spans 34 to 54.
  return {gap_ + (row + t) * (rowHeight_ + gap_), (row + t + 1) * (rowHeight_ + gap_)};
}

int CFieldCtrl::HitRow(int x, int y) const {
  const int step = rowHeight_ + gap_;
  // Before the first Fit both metrics are 0; this early return also keeps the division below from
  // dividing by zero.
  if (step <= 0) return -1;
  if (x <= labelWidth_ || x >= width() - margin_) return -1;
  if (showTitle_) y -= gap_ + rowHeight_;
  // With the title step removed, any offset within a step up to gap_ lies in the gap above a row;
  // only the value box columns, between labelWidth_ and the right margin, count as hits.
  if (y < 0 || y % step <= gap_) return -1;
  const int r = y / step;
  return r < rowCount_ ? r : -1;
}

void CFieldCtrl::DrawItem(platform::Canvas& canvas, const platform::DrawItemState&) {
  using namespace platform;
  canvas.Save();
  if (layoutNeeded_) {
    // Fit runs here because it needs the canvas to measure text.
    Fit(canvas);
    layoutNeeded_ = false;
  }
  const Rect client = GetClientRect();
  const int L = client.left, T = client.top, R = client.right;

  // Child windows lie over the control: frame them and leave their area to them.
  if (children_[0]) {
    // This pass runs only when place 0 holds a child; then every set place is framed and cut out
    // of the clip, so the background and rows do not paint over the children.
    QRegion clip(0, 0, client.Width(), client.Height());
    for (size_t i = 0; i < children_.size(); ++i) {
      QWidget* child = children_[i];
      if (!child) continue;
      QRect r = child->geometry();
      // A child of another widget has its geometry in that parent's coordinates, so its corner is
      // mapped through global coordinates into this control's.
      if (child->parentWidget() != this) r.moveTopLeft(mapFromGlobal(child->mapToGlobal(QPoint(0, 0))));
      if (frameChild_[i]) {
        canvas.SetPen(border_);
        canvas.SetNullBrush();
        canvas.Rectangle({r.left() - 1, r.top() - 1, r.right() + 2, r.bottom() + 2});
      }
      clip -= QRegion(r);
    }
    canvas.Painter().setClipRegion(clip);
  }

  canvas.SetPen(border_);
  canvas.SetBrush(background_);
  canvas.Rectangle(client);

  const Font normal = Font::CreatePointFont(fontSize_, kFace, canvas);
  const Font titleFont = Font::CreatePointFont(fontSize_ + 10, kFace, canvas).WithWeight(kFontWeightBold);
  const Font bold = normal.WithWeight(kFontWeightBold);
  const Font link = bold.WithUnderline(true);
  canvas.SetBkMode(BkMode::kTransparent);

  if (showTitle_) {
    canvas.SetPen(titleColor_);
    canvas.SetBrush(titleColor_);
    canvas.Rectangle({L + 1, T + 1, R - 1, T + rowHeight_});
    Rect r{L + 1 + margin_, T + 1, R - 1, T + rowHeight_};
    canvas.SetFont(titleFont);
    canvas.SetTextColor(titleText_);
    canvas.DrawText(title_, r, dt::kSingleLine | dt::kVCenter | dt::kNoPrefix);
  }

  for (int i = 0; i < rowCount_; ++i) {
    const size_t k = static_cast<size_t>(i);
    // A row with an empty label draws nothing, yet keeps its band, so the rows after it stay in
    // place.
    if (labels_[k].empty()) continue;
    const auto [top, bottom] = RowBand(i);
    Rect label{L + margin_, T + top, L + labelWidth_, T + bottom};
    canvas.SetFont(normal);
    canvas.SetTextColor(labelText_);
    canvas.DrawText(labels_[k], label, dt::kSingleLine | dt::kVCenter | dt::kNoPrefix);

    const Rect box{L + labelWidth_, T + top, R - margin_, T + bottom};
    canvas.SetPen(rowLine_);
    canvas.SetBrush(valueBackground_[k]);
    canvas.Rectangle(box);

    Rect inner{box.left + (2 * margin_) / 3, box.top, R - 2 * margin_, box.bottom};
    const int image = image_[k];
    // An index of -1, or one past the list given to SetImages, draws no picture. Otherwise the
    // picture is centred vertically and the text moves right by imageSize_ + 4.
    if (image >= 0 && image < static_cast<int>(images_.size())) {
      canvas.DrawImage(images_[static_cast<size_t>(image)], inner.left, inner.top + (inner.Height() - imageSize_) / 2);
      inner.left += imageSize_ + 4;
    }
    // A link row gets bold underlined text, and its link flag takes precedence over the bold flag.
    canvas.SetFont(link_[k] > 0 ? link : bold_[k] ? bold : normal);
    canvas.SetTextColor(valueText_[k]);
    canvas.DrawText(values_[k], inner, dt::kSingleLine | dt::kVCenter | dt::kNoPrefix);
  }
  canvas.Restore();
  for (const QPointer<QWidget>& child : children_)
    if (child) child->update();
}

void CFieldCtrl::resizeEvent(QResizeEvent* event) {
  layoutNeeded_ = true;
  OwnerDrawButton::resizeEvent(event);
}

void CFieldCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const int row = HitRow(p.x(), p.y());
  // The skin cursor appears only over the value box of a row with a positive link; everywhere else
  // the widget's own cursor is unset.
  if (row >= 0 && link_[static_cast<size_t>(row)] > 0 && fieldCursor_)
    setCursor(*fieldCursor_);
  else
    unsetCursor();
  OwnerDrawButton::mouseMoveEvent(event);
}

void CFieldCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Only a left press updates clickedRow_, which is -1 when the press misses every value box. It
  // is set before the base class handles the press.
  if (event->button() == Qt::LeftButton) clickedRow_ = HitRow(p.x(), p.y());
  OwnerDrawButton::mousePressEvent(event);
}

}  // namespace ui
