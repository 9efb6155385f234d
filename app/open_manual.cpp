#include "app/open_manual.h"

#include <QUrl>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/open_url.h"
#include "platform/qt_text.h"
#include "platform/widgets/message_box.h"
#include "settings/folders.h"
#include "text/cp1252_literal.h"

namespace app {

bool OpenManual() {
  const std::string page = GetProgramFilePath("handbuch/index.htm");
  // A browser started on a missing page would only show its own error; report that as failure.
  std::error_code error;
  if (!std::filesystem::is_regular_file(page, error)) return false;
  return platform::OpenUrl(QUrl::fromLocalFile(platform::PathToQString(page)));
}

}  // namespace app

namespace app {

void ShowManual(QWidget* parent) {
  using namespace text::literals;
  if (OpenManual()) return;
  const std::string page = GetProgramFilePath("handbuch/index.htm");
  std::error_code error;
  const std::string text =
      std::filesystem::is_regular_file(page, error)
          ? std::string(
                "Das Handbuch ließ sich nicht öffnen: Es ist kein Webbrowser eingerichtet, der es anzeigen "
                "kann.\n\nSie finden das Handbuch in der Datei „"_cp) +
                page + std::string("“."_cp)
          : std::string("Das Handbuch fehlt: Die Datei „"_cp) + page +
                std::string("“ gibt es nicht. Bitte installieren Sie das Programm neu."_cp);
  platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation, parent);
}

}  // namespace app
