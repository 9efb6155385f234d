#include "platform/widgets/edit.h"

#include <QFocusEvent>
#include <QToolTip>
#include <algorithm>

#include "platform/qt_text.h"
#include "platform/widgets/dialog.h"
#include "text/cp1252.h"

namespace platform {

QValidator::State Cp1252Validator::validate(QString& input, int& pos) const {
  if (trustNext_) return Acceptable;
  text::LetterReplacements replaced;
  for (qsizetype i = 0; i < input.size(); ++i) {
    const QChar c = input[i];
    char32_t cp = c.unicode();
    if (c.isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate())
      cp = QChar::surrogateToUcs4(c, input[i + 1]);
    if (c.isSurrogate() || !text::IsRepresentable(cp)) {
      if (digitsOnly_) return Invalid;
      // A combining mark after a letter (decomposed text) makes one letter with it.
      if (const char32_t composed = i > 0 ? text::ComposeLetter(input[i - 1].unicode(), cp) : 0) {
        input.remove(i, 1);
        if (i < pos) --pos;
        --i;
        cp = composed;
        if (text::IsRepresentable(cp)) {
          input[i] = QChar(static_cast<char16_t>(cp));
          continue;
        }
      }
      const std::string_view by = text::NearestLetter(cp);
      if (by.empty()) {
        if (onLetters) onLetters(replaced, cp);
        return Invalid;
      }
      const QString with = ToQString(by);
      input.replace(i, 1, with);
      if (i < pos) pos += static_cast<int>(with.size()) - 1;
      i += with.size() - 1;
      replaced.Add(cp, by);
      continue;
    }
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
  if (!replaced.Empty() && onLetters) onLetters(replaced, 0);
  return Acceptable;
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
  validator_.onLetters = [this](const text::LetterReplacements& replaced, char32_t refused) {
    TellLetters(replaced, refused);
  };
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

// Said beside the edit, not in a box: typing goes on. The letters replaced since the edit took
// the focus are named together, so each is named once.
void Edit::TellLetters(const text::LetterReplacements& replaced, char32_t refused) {
  replacedSinceFocus_.Merge(replaced);
  hint_ = refused ? text::RefusalMessage(refused) : text::ReplacementMessage(replacedSinceFocus_);
  QToolTip::showText(mapToGlobal(QPoint(0, height())), QString::fromStdString(hint_), this);
}

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  replacedSinceFocus_ = {};
  hint_.clear();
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
