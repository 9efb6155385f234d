#include "platform/widgets/edit.h"

#include <QFocusEvent>

#include "platform/widgets/dialog.h"
#include "text/cp1252.h"

namespace platform {

QValidator::State Cp1252Validator::validate(QString& input, int& /*pos*/) const {
  if (limit_ > 0 && input.size() > limit_) return Invalid;
  for (const QChar c : input) {
    if (c.isSurrogate() || !text::IsRepresentable(c.unicode())) return Invalid;
    if (digitsOnly_ && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return Invalid;
  }
  return Acceptable;
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) { setValidator(&validator_); }

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  NotifyParent(this, notify::kSetFocus);
}

void Edit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup (the edit's own context menu) taking the focus is not leaving the field.
  if (event->reason() != Qt::PopupFocusReason) NotifyParent(this, notify::kKillFocus);
}

}  // namespace platform
