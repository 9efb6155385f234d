#include "platform/widgets/file_dialog.h"

#include <QFileDialog>

#include "platform/qt_text.h"

namespace platform {
namespace {

OpenFileNameHook& Hook() {
  static OpenFileNameHook hook;
  return hook;
}

}  // namespace

std::optional<std::string> GetOpenFileName(QWidget* parent, std::string_view caption, std::string_view filter) {
  if (Hook()) return Hook()(caption, filter);
  const QString chosen = QFileDialog::getOpenFileName(parent, ToQString(caption), QString(), ToQString(filter));
  if (chosen.isEmpty()) return std::nullopt;
  const QByteArray bytes = QFile::encodeName(chosen);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void SetOpenFileNameHookForTesting(OpenFileNameHook hook) { Hook() = std::move(hook); }

}  // namespace platform
