#include "platform/widgets/edit.h"

#include <QFocusEvent>
#include <QHelpEvent>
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
  // Nothing is cut to fit: what the user would not see go is refused whole, and the user told.
  // A text put in longer by the program may shrink, never grow.
  const qsizetype allowed = std::max<qsizetype>(limit_, committedLength_);
  if (limit_ > 0 && input.size() > allowed) {
    if (onTooLong) onTooLong(input.size());
    return Invalid;
  }
  if (!replaced.Empty() && onLetters) onLetters(replaced, 0);
  return Acceptable;
}

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
  validator_.onLetters = [this](const text::LetterReplacements& replaced, char32_t refused) {
    TellLetters(replaced, refused);
  };
  validator_.onTooLong = [this](qsizetype length) { TellTooLong(length); };
  setValidator(&validator_);
  connect(this, &QLineEdit::textChanged, this,
          [this](const QString& text) { validator_.SetCommittedLength(text.size()); });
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
  ShowHint();
}

void Edit::TellTooLong(qsizetype length) {
  hint_ = "In dieses Feld passen höchstens " + std::to_string(validator_.Limit()) + " Zeichen, es wären " +
          std::to_string(length) + " geworden. Die Eingabe wurde nicht übernommen.";
  ShowHint();
}

void Edit::ShowHint() { QToolTip::showText(mapToGlobal(QPoint(0, height())), QString::fromStdString(hint_), this); }

std::string Edit::LimitText() const {
  const int limit = validator_.Limit();
  return limit > 0 ? "Höchstens " + std::to_string(limit) + " Zeichen." : std::string();
}

bool Edit::event(QEvent* event) {
  // Hovering shows how many characters fit, where no tooltip of its own says something else.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    const std::string limit = LimitText();
    if (!limit.empty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(limit), this);
      return true;
    }
  }
  return QLineEdit::event(event);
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
