#include "platform/open_url.h"

#include <QDesktopServices>

#include "platform/qt_text.h"

namespace platform {
namespace {

UrlOpener& TestOpener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url) {
  if (!url.isValid()) return false;
  if (TestOpener()) return TestOpener()(url);
  // On Linux this starts xdg-open with the encoded address as its only argument.
  return QDesktopServices::openUrl(url);
}

bool OpenUrl(std::string_view url) { return OpenUrl(QUrl(ToQString(url), QUrl::TolerantMode)); }

void SetUrlOpenerForTesting(UrlOpener opener) { TestOpener() = std::move(opener); }

}  // namespace platform
