#include "app/open_manual.h"

#include <QUrl>
#include <filesystem>
#include <system_error>

#include "platform/open_url.h"
#include "platform/qt_text.h"
#include "settings/folders.h"

namespace app {

bool OpenManual() {
  const std::string page = GetProgramFilePath("handbuch/index.htm");
  // A browser started on a missing page would only show its own error; report that as failure.
  std::error_code error;
  if (!std::filesystem::is_regular_file(page, error)) return false;
  return platform::OpenUrl(QUrl::fromLocalFile(platform::PathToQString(page)));
}

}  // namespace app
