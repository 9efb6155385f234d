/*
 * Shows the platform's file dialogs for opening and for saving, unless a test hook answers
 * instead, and remembers the folder of each path chosen in this run so the next dialog starts
 * there. Both entry points take either the hook's answer or the dialog's choice and pass it
 * through Remember, which alone writes the shared last folder. Open and save have hooks of their
 * own but share the one folder.
 */
#include "platform/widgets/file_dialog.h"

#include <QFileDialog>

#include "platform/qt_text.h"

namespace platform {
namespace {

// Function-local statics are built on first use, so the hooks and the folder exist before any test
// sets them, whatever the order of static initialisation.
OpenFileNameHook& Hook() {
  static OpenFileNameHook hook;
  return hook;
}

OpenFileNameHook& SaveHook() {
  static OpenFileNameHook hook;
  return hook;
}

std::string& LastFolder() {
  static std::string folder;
  return folder;
}

// The next dialog opens where the user found the last file, not in the program folder.
void Remember(const std::optional<std::string>& chosen) {
  // A cancel or an empty answer leaves the previous folder in place.
  if (!chosen || chosen->empty()) return;
  const size_t slash = chosen->find_last_of('/');
  // Keeps what comes before the last slash: "/home/a/x.csv" gives "/home/a", and "/x.csv" gives
  // "/" rather than an empty folder; a name with no slash changes nothing.
  if (slash != std::string::npos) LastFolder() = chosen->substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string OpenFileStartFolder() { return LastFolder(); }

std::optional<std::string> GetOpenFileName(QWidget* parent, std::string_view caption, std::string_view filter) {
  std::optional<std::string> result;
  // A set hook replaces the dialog entirely, and its answer is remembered like a real choice.
  if (Hook()) {
    result = Hook()(caption, filter);
  } else {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, ToQString(caption), PathToQString(LastFolder()), ToQString(filter));
    // Qt returns an empty string when the user cancels, which leaves the result empty.
    if (!chosen.isEmpty()) result = PathFromQString(chosen);
  }
  Remember(result);
  return result;
}

std::optional<std::string> GetSaveFileName(QWidget* parent, std::string_view caption, std::string_view filter,
                                           std::string_view suggested) {
  std::optional<std::string> result;
  if (SaveHook()) {
    result = SaveHook()(caption, filter);
  } else {
    QString start = ToQString(suggested);
    // Only a bare name is put into the last folder; a suggested path with a slash is kept as
    // given.
    if (!LastFolder().empty() && !start.contains(QLatin1Char('/')))
      start = QFile::decodeName(LastFolder().c_str()) + QLatin1Char('/') + start;
    const QString chosen = QFileDialog::getSaveFileName(parent, ToQString(caption), start, ToQString(filter));
    if (!chosen.isEmpty()) {
      const QByteArray bytes = QFile::encodeName(chosen);
      result = std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
  }
  Remember(result);
  return result;
}

void SetSaveFileNameHookForTesting(OpenFileNameHook hook) { SaveHook() = std::move(hook); }

void SetOpenFileNameHookForTesting(OpenFileNameHook hook) { Hook() = std::move(hook); }

}  // namespace platform
