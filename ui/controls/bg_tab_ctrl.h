#pragma once
// The tab row of a skinned property sheet. The selected tab has the skin's tab colour (that of
// the pages) and reaches two pixels further down, over the page's upper edge, so no line
// separates it from its page; the other tabs sit lower, darker and with a grey outline, so the
// selected one stands out even when sheet, pages and tabs share one colour.

#include <QTabBar>

#include "platform/geometry.h"

namespace platform {
class Canvas;
}

namespace ui {

class CBgTabCtrl : public QTabBar {
 public:
  explicit CBgTabCtrl(QWidget* parent = nullptr);

  // The rectangle DrawItem fills for tab `index`.
  platform::Rect ItemRect(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // Fills the strip below the tabs; the tab row itself is left alone.
  void EraseBackground(platform::Canvas& canvas);
  virtual void DrawItem(platform::Canvas& canvas, int index);
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
