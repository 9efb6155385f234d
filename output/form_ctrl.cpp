#include "output/form_ctrl.h"

#include <QPainter>
#include <QResizeEvent>

#include "output/print_job.h"

namespace output {

CFormCtrl::CFormCtrl(QWidget* parent, int controlId) : platform::OwnerDrawButton(parent, controlId) {
  setFocusPolicy(Qt::NoFocus);
  // The buffer covers the whole control; nothing below needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  preview_.SetClientSize(width(), height());
}

void CFormCtrl::SetBackground(const std::string& path) { preview_.SetBackground(path); }

void CFormCtrl::SetLayout(FormLayout* layout) { preview_.SetLayout(layout); }

void CFormCtrl::Refresh() { repaint(); }

void CFormCtrl::FitToA4() {
  const int h = height();
  if (h == 0) return;
  resize(FormPreview::A4WidthForHeight(h), h);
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

bool CFormCtrl::PrintForm(std::string* failure) {
  if (!GetLayout()) return false;
  CPrintJob job;
  // A printer that refuses, a page that cannot start or a job the spooler does not accept is no
  // print: the caller must not act as if the form were on paper. A cancelled choice has no reason.
  bool printed = job.BeginDocument("Formular", 0) && job.NewPage();
  if (printed) {
    PrintLayout(job, *GetLayout(), GetMode(), preview_.GetOffsetX(), preview_.GetOffsetY());
    printed = job.Finish();
  }
  if (!printed && failure) *failure = job.LastError();
  return printed;
}

}  // namespace output
