#include "platform/fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include "platform/qt_text.h"
#include "platform/shared_library.h"
#include "text/cp1252.h"

namespace platform {
namespace {

struct FaceMapping {
  const char* requested;
  const char* installed;
};

// Liberation fonts are metric twins of the first two; the dialog faces only need a clear sans.
constexpr FaceMapping kFaceMappings[] = {
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Small Fonts", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"System", "Liberation Sans"},
};

}  // namespace

QString MapFontFace(std::string_view face) {
  for (const auto& m : kFaceMappings) {
    if (text::EqualsNoCase(face, m.requested)) return QString::fromLatin1(m.installed);
  }
  return ToQString(face);
}

void InstallFontSubstitutions() {
  // A program folder may bring the fonts along (on Windows, which has none of them): a form then
  // lands on the same positions as on Linux.
  const QDir bundled(PathToQString(GetExecutableFolder() + "fonts"));
  static bool loaded = false;
  for (const QString& file : bundled.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
    if (!loaded) QFontDatabase::addApplicationFont(bundled.filePath(file));
  }
  loaded = true;
  for (const auto& m : kFaceMappings) {
    QFont::removeSubstitutions(QString::fromLatin1(m.requested));
    QFont::insertSubstitution(QString::fromLatin1(m.requested), QString::fromLatin1(m.installed));
  }
}

}  // namespace platform
