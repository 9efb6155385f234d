#include "ui/controls/bg_tab_ctrl.h"

#include <QPainter>

#include "platform/canvas.h"
#include "platform/qt_text.h"
#include "ui/controls/new_button_ctrl.h"
#include "ui/skin_settings.h"

namespace ui {
namespace {

// Room below the tabs for the selected tab to reach into.
constexpr int kPageOverlap = 2;
constexpr int kMaxTabText = 199;
// Outlines of the selected tab (and the page's upper edge) and of the others.
constexpr platform::ColorRef kOutline = platform::Rgb(0, 0, 0);
constexpr platform::ColorRef kOtherOutline = platform::Rgb(128, 128, 128);

// The fill of a tab that is not selected: the tab colour a fifth darker, so even a light skin
// colour leaves the selected tab standing out.
platform::ColorRef Shade(platform::ColorRef c) {
  const auto darker = [](int v) { return v * 4 / 5; };
  return platform::Rgb(darker(platform::GetRValue(c)), darker(platform::GetGValue(c)), darker(platform::GetBValue(c)));
}

}  // namespace

CBgTabCtrl::CBgTabCtrl(QWidget* parent) : QTabBar(parent) {
  setDrawBase(false);
  setExpanding(false);
}

QSize CBgTabCtrl::sizeHint() const { return QTabBar::sizeHint() + QSize(0, kPageOverlap); }
QSize CBgTabCtrl::minimumSizeHint() const { return QTabBar::minimumSizeHint() + QSize(0, kPageOverlap); }

platform::Rect CBgTabCtrl::ItemRect(int index) const {
  const QRect r = tabRect(index);
  platform::Rect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  if (index == currentIndex()) rect.bottom += kPageOverlap;
  return rect;
}

void CBgTabCtrl::EraseBackground(platform::Canvas& canvas) {
  if (count() < 1) return;
  const platform::ColorRef colour = GetSkinSettings().tabColor;
  const int top = tabRect(0).bottom() + 1;
  canvas.SetPen(colour);
  canvas.SetBrush(colour);
  canvas.Rectangle({0, top, width(), height()});
  // The upper edge of the page; the selected tab covers it where it joins its page.
  canvas.FillRect({0, top, width(), top + 1}, kOutline);
}

void CBgTabCtrl::DrawItem(platform::Canvas& canvas, int index) {
  using namespace platform;
  const ColorRef colour = GetSkinSettings().tabColor;
  const bool selected = index == currentIndex();
  Rect rect = ItemRect(index);
  // The other tabs sit lower and darker, behind the selected one, which has the page's colour.
  if (!selected) rect.top += kPageOverlap;
  const ColorRef fill = selected ? colour : Shade(colour);
  canvas.SetPen(fill);
  canvas.SetBrush(fill);
  canvas.Rectangle(rect);
  // Outline on top and at the sides only: the bottom is open towards the page.
  const ColorRef outline = selected ? kOutline : kOtherOutline;
  canvas.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, outline);
  canvas.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, outline);
  canvas.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, outline);
  const std::string text = FromQString(tabText(index)).substr(0, kMaxTabText);
  const QRect own = tabRect(index);
  Rect textRect{own.left(), rect.top, own.right() + 1, own.bottom() + 1};
  canvas.SetBkMode(BkMode::kTransparent);
  canvas.SetTextColor(selected ? Rgb(0, 0, 0) : Rgb(64, 64, 64));
  canvas.DrawText(text, textRect, dt::kCenter | dt::kVCenter | dt::kSingleLine);
}

void CBgTabCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  platform::Canvas canvas(painter);
  canvas.SetFont(WidgetFont(*this));
  canvas.SetTextColor(platform::Rgb(0, 0, 0));
  EraseBackground(canvas);
  for (int i = 0; i < count(); ++i) DrawItem(canvas, i);
}

}  // namespace ui
