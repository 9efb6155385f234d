/*
 * Builds the up-down control from two auto-repeating arrow buttons that never take focus. A click,
 * or Up or Down in the buddy while arrow keys are on, goes through Step, which reports the step to
 * the dialog and only then moves the position, kept inside the range.
 */
#include "platform/widgets/up_down.h"

#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>

#include "platform/widgets/dialog.h"

namespace platform {

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setAutoRepeat(true);
  down_->setAutoRepeat(true);
  up_->setFocusPolicy(Qt::NoFocus);
  down_->setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  SetPos(pos_);
}

// The bounds may come in either order: after SetRange(10, 0), 15 becomes 10 and -3 becomes 0.
void UpDown::SetPos(int pos) { pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_)); }

void UpDown::SetBuddy(QWidget* buddy, bool arrowKeys) {
  if (buddy_) buddy_->removeEventFilter(this);
  buddy_ = buddy;
  if (buddy_ && arrowKeys) buddy_->installEventFilter(this);
}

void UpDown::Step(int delta) {
  // The dialog hears of the step first, so it can take the buddy's typed value into account.
  pendingStep_ = delta;
  NotifyParent(this, notify::kDeltaPos);
  // Cleared before the move, so PendingStep is nonzero only during the notification, which still
  // sees the old GetPos.
  pendingStep_ = 0;
  SetPos(pos_ + delta);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  // The lower button takes the rest, so a height of 21 gives 10 up and 11 down.
  down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace platform
