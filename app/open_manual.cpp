#include "app/open_manual.h"

#include <QUrl>
#include <string>

#include "platform/open_url.h"
#include "platform/qt_text.h"
#include "platform/widgets/message_box.h"
#include "settings/file_io.h"
#include "settings/folders.h"
#include "text/cp1252_literal.h"

namespace app {
namespace {

// Through the file layer: the program folder's path is UTF-8 on every system.
bool ManualIsThere(const std::string& page) {
  return settings::file_io::Examine(page) == settings::file_io::PathKind::kRegular;
}

}  // namespace

bool OpenManual() {
  const std::string page = GetProgramFilePath("handbuch/index.htm");
  // A browser started on a missing page would only show its own error; report that as failure.
  if (!ManualIsThere(page)) return false;
  return platform::OpenUrl(QUrl::fromLocalFile(platform::PathToQString(page)));
}

}  // namespace app

namespace app {

void ShowManual(QWidget* parent) {
  using namespace text::literals;
  if (OpenManual()) return;
  const std::string page = GetProgramFilePath("handbuch/index.htm");
  const std::string text =
      ManualIsThere(page)
          ? std::string(
                "Das Handbuch ließ sich nicht öffnen: Es ist kein Webbrowser eingerichtet, der es anzeigen "
                "kann.\n\nSie finden das Handbuch in der Datei „"_cp) +
                page + std::string("“."_cp)
          : std::string("Das Handbuch fehlt: Die Datei „"_cp) + page +
                std::string("“ gibt es nicht. Bitte installieren Sie das Programm neu."_cp);
  platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation, parent);
}

}  // namespace app
