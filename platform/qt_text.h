#pragma once
// The one place where model text (code page 1252 bytes) meets Qt strings.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString ToQString(std::string_view cp1252);
// Characters that code page 1252 cannot hold become '?'.
std::string FromQString(const QString& s);
// File names: UTF-8 (the file layer's paths on every system), not code page 1252.
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

}  // namespace platform
