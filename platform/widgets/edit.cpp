#include "platform/widgets/edit.h"

#include <QFocusEvent>
#include <algorithm>

#include "platform/widgets/dialog.h"
#include "text/cp1252.h"

namespace platform {

QValidator::State Cp1252Validator::validate(QString& input, int& pos) const {
  if (trustNext_) return Acceptable;
  for (qsizetype i = 0; i < input.size(); ++i) {
    const QChar c = input[i];
    if (c.isSurrogate() || !text::IsRepresentable(c.unicode())) return Invalid;
    if (digitsOnly_ && (c < QLatin1Char('0') || c > QLatin1Char('9')) &&
        !(leadingMinus_ && i == 0 && c == QLatin1Char('-')))
      return Invalid;
  }
  // What goes past the limit is cut from the characters just put in, before the cursor, as a
  // paste is cut to fit. A text put in longer by the program may shrink, never grow.
  const qsizetype allowed = std::max<qsizetype>(limit_, committedLength_);
  if (limit_ > 0 && input.size() > allowed) {
    const qsizetype excess = std::min<qsizetype>(input.size() - allowed, pos);
    input.remove(pos - excess, excess);
    pos -= static_cast<int>(excess);
    if (input.size() > allowed) return Invalid;
  }
  return Acceptable;
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
  setValidator(&validator_);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { validator_.SetCommittedLength(text.size()); });
}

void Edit::SetProgramText(const QString& text) {
  // The same text again would only repaint the edit and move its cursor.
  if (text == this->text()) return;
  validator_.TrustNext(true);
  setText(text);
  validator_.TrustNext(false);
}

Edit::~Edit() { setValidator(nullptr); }

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  NotifyParent(this, notify::kSetFocus);
}

void Edit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A popup (the edit's own context menu) taking the focus is not leaving the field.
  // Nor is the menu bar taking it (Alt to reach a menu): only a move to another control counts.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason)
    NotifyParent(this, notify::kKillFocus);
}

}  // namespace platform
