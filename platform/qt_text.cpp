#include "platform/qt_text.h"

#include "text/cp1252.h"

namespace platform {

QString ToQString(std::string_view cp1252) { return QString::fromStdString(text::ToUtf8(cp1252)); }

std::string FromQString(const QString& s) { return text::FromUtf8Lossy(s.toStdString()); }

// UTF-8 on every system: Qt's own file-name encoding is the ANSI code page on Windows.
QString PathToQString(const std::string& path) { return QString::fromStdString(path); }

std::string PathFromQString(const QString& path) { return path.toStdString(); }

}  // namespace platform
