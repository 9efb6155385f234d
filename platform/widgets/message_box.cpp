/*
 * Shows a modal message box built from the classic type bits, or hands text and type to a test
 * hook when one is set. The low four bits choose the button set and the next four the icon, and
 * each button added is paired with the number the caller gets back. Both entry points share Show
 * and differ only in how the text becomes a QString: from code page 1252 or from UTF-8.
 */
#include "platform/widgets/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <string>
#include <vector>

#include "platform/qt_text.h"

namespace platform {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// Declared ahead so the public functions can call it; it is defined further down in the same
// anonymous namespace.
int Show(const QString& text, unsigned type, QWidget* parent);

}  // namespace

int MessageBox(std::string_view text, unsigned type, QWidget* parent) {
  // The hook gets the code page 1252 text as it came in, unconverted.
  if (Hook()) return Hook()(text, type);
  return Show(ToQString(text), type, parent);
}

int MessageBoxUtf8(std::string_view utf8, unsigned type, QWidget* parent) {
  if (Hook()) return Hook()(utf8, type);
  return Show(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), type, parent);
}

namespace {

int Show(const QString& text, unsigned type, QWidget* parent) {
  QMessageBox box(parent ? parent : QApplication::activeWindow());
  box.setWindowTitle(QApplication::applicationDisplayName());
  // Messages carry names and texts from files and fields: "<b>" there is text, not formatting.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  // Ctrl+C copies the message, so that it can be passed on word for word (Qt does so only on Windows).
  auto* copy = new QShortcut(QKeySequence::Copy, &box);
  // The lambda holds the box by reference; the shortcut is a child of the box and goes with it, so
  // it never outlives that reference.
  QObject::connect(copy, &QShortcut::activated, &box, [&box] { QApplication::clipboard()->setText(box.text()); });
  // Only 0x10 to 0x40 pick an icon; 0 and any other value show none.
  switch (type & 0xF0) {
    case mb::kIconStop:
      box.setIcon(QMessageBox::Critical);
      break;
    case mb::kIconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case mb::kIconExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case mb::kIconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Choice {
    QPushButton* button;
    int id;
  };
  std::vector<Choice> choices;
  auto add = [&](const char* caption, QMessageBox::ButtonRole role, int id) {
    choices.push_back({box.addButton(QString::fromUtf8(caption), role), id});
  };
  // A value not listed, kOk among them, gives a single OK button.
  switch (type & 0xF) {
    case mb::kOkCancel:
      add("OK", QMessageBox::AcceptRole, kIdOk);
      add("Abbrechen", QMessageBox::RejectRole, kIdCancel);
      break;
    case mb::kYesNoCancel:
      add("Ja", QMessageBox::YesRole, kIdYes);
      add("Nein", QMessageBox::NoRole, kIdNo);
      add("Abbrechen", QMessageBox::RejectRole, kIdCancel);
      break;
    case mb::kOkSkipCancel:
      add("OK", QMessageBox::AcceptRole, kIdOk);
      add("Überspringen", QMessageBox::ActionRole, kIdSkip);
      add("Abbrechen", QMessageBox::RejectRole, kIdCancel);
      break;
    case mb::kYesNo:
      add("Ja", QMessageBox::YesRole, kIdYes);
      add("Nein", QMessageBox::NoRole, kIdNo);
      break;
    default:
      add("OK", QMessageBox::AcceptRole, kIdOk);
      break;
  }
  // The first button added becomes the default, so Return picks OK or Ja.
  box.setDefaultButton(choices.front().button);
  box.exec();
  // The button pressed is found by pointer. With none of them pressed, Yes/No answers No, a plain
  // OK box answers OK, and the other listed sets answer Cancel.
  for (const Choice& c : choices)
    if (box.clickedButton() == c.button) return c.id;
  // Closed with Escape or the window's close box.
  return (type & 0xF) == mb::kYesNo ? kIdNo : ((type & 0xF) == mb::kOk ? kIdOk : kIdCancel);
}

}  // namespace

// The hook is moved in; an empty function brings the real boxes back.
void SetMessageBoxHookForTesting(MessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace platform
