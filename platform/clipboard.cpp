/*
 * Reads and writes clipboard text through Qt, converting between code page 1252 and QString. Each
 * call looks up the clipboard anew and returns empty, or does nothing, when no GUI application is
 * running.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt_text.h"

namespace platform {
namespace {

// Null without a GUI application (a command-line run).
QClipboard* Clipboard() {
  // qobject_cast gives null both for a plain QCoreApplication and when no application exists.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

bool IsClipboardTextAvailable() {
  const QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && data->hasText();
}

std::string GetClipboardText() {
  const QClipboard* clipboard = Clipboard();
  return clipboard ? FromQString(clipboard->text()) : std::string();
}

std::string GetClipboardTextUtf8() {
  const QClipboard* clipboard = Clipboard();
  // toStdString yields UTF-8, so no character is replaced.
  return clipboard ? clipboard->text().toStdString() : std::string();
}

void SetClipboardText(std::string_view cp1252) {
  if (QClipboard* clipboard = Clipboard()) clipboard->setText(ToQString(cp1252));
}

}  // namespace platform
