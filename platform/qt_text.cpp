#include "platform/qt_text.h"

#include <QFile>

#include "text/cp1252.h"

namespace platform {

QString ToQString(std::string_view cp1252) { return QString::fromStdString(text::ToUtf8(cp1252)); }

std::string FromQString(const QString& s) { return text::FromUtf8Lossy(s.toStdString()); }

QString PathToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace platform
