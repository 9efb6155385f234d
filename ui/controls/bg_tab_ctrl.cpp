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
  canvas.SetPen(colour);
  canvas.SetBrush(colour);
  canvas.Rectangle({0, tabRect(0).bottom() + 1, width(), height()});
}

void CBgTabCtrl::DrawItem(platform::Canvas& canvas, int index) {
  using namespace platform;
  const ColorRef colour = GetSkinSettings().tabColor;
  const Rect rect = ItemRect(index);
  canvas.SetPen(colour);
  canvas.SetBrush(colour);
  canvas.Rectangle(rect);
  const std::string text = FromQString(tabText(index)).substr(0, kMaxTabText);
  const QRect own = tabRect(index);
  Rect textRect{own.left(), own.top(), own.right() + 1, own.bottom() + 1};
  canvas.SetBkMode(BkMode::kTransparent);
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
