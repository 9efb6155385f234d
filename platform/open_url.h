#pragma once
// Hands a web address or a "mailto:" address to the user's own programs (browser, mail
// composer). The address goes over as one argument; no shell is involved.

#include <QUrl>
#include <functional>
#include <string_view>

namespace platform {

// `url` is code page 1252 text. False when no program could be started for it. Shows no message:
// a caller that wants the user told says so itself (the markup view does, the manual stays silent).
bool OpenUrl(std::string_view url);
bool OpenUrl(const QUrl& url);

// Tests replace the system's opener; an empty function brings it back.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpenerForTesting(UrlOpener opener);

}  // namespace platform
