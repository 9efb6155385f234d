#pragma once
// The tab row of a skinned property sheet, drawn in the skin's tab colour. The selected tab
// reaches two pixels further down, into the page area, so no line separates it from its page.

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
