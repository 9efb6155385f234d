#include "app/form_ctrl.h"

#include <QPainter>
#include <QResizeEvent>

namespace app {

CFormCtrl::CFormCtrl(QWidget* parent, int controlId) : platform::OwnerDrawButton(parent, controlId) {
  setFocusPolicy(Qt::NoFocus);
  // The buffer covers the whole control; nothing below needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  preview_.SetClientSize(width(), height());
}

void CFormCtrl::SetBackground(const std::string& path) { preview_.SetBackground(path); }

void CFormCtrl::Refresh() { repaint(); }

void CFormCtrl::FitToA4() {
  const int h = height();
  if (h == 0) return;
  resize(output::FormPreview::A4WidthForHeight(h), h);
}

void CFormCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  platform::Canvas canvas(painter);
  OnEraseBkgnd(canvas);
  DrawItem(canvas);
}

void CFormCtrl::resizeEvent(QResizeEvent* event) {
  platform::OwnerDrawButton::resizeEvent(event);
  // Qt also sends resize events without a change (a hidden widget on every grab); only a new
  // size needs a new background.
  if (event->size().width() == preview_.ClientWidth() && event->size().height() == preview_.ClientHeight()) return;
  preview_.SetClientSize(event->size().width(), event->size().height());
  update();
}

bool CFormCtrl::PrintForm(std::string* failure, output::AcceptedJob* accepted,
                          const std::function<bool(const output::PrintableArea&)>& accept) {
  if (!GetForm()) return false;
  return output::PrintFormJob(*GetForm(), failure, accepted, accept);
}

}  // namespace app
