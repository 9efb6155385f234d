/*
 * Turns a failed file operation into the message the error box shows. ErrorCauseFromErrno folds
 * the system's errno onto the numbered causes of file_error.h, and FileErrorText looks the cause
 * up in kCauseTexts and adds the path on a line of its own. The table is indexed by the cause's
 * number, so its order must follow the enum.
 */
#include "store/file/file_error.h"

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// Entry i is the text of cause i, so kCauseTexts[kDiskFull] is the disk-full text; the entries
// holding umlauts go through the _cp literal, the plain ASCII ones do not.
const std::string_view kCauseTexts[] = {
    "Keine Fehlerinformation",
    "Unbekannter Fehler",
    "Datei nicht gefunden",
    "Ungültiger Dateiname"_cp,
    "Maximale Anzahl an offenen Dateien überschritten"_cp,
    "Zugriff verweigert",
    "Ungültiges Filehandle"_cp,
    "Aktuelles Arbeitsverzeichnis kann nicht gelöscht werden"_cp,
    "Maximale Anzahl an Verzeichniseinträgen überschritten"_cp,
    "Positionszeiger konnte nicht gesetzt werden",
    "Hardwarefehler",
    "mehrere Zugriffe auf den gleichen Bereich",
    "Ein Bereich der bereits gesperrt ist, sollte noch einmal gesperrt werden",
    "Festplatte voll",
    "Zugriff hinter Dateiende",
};

}  // namespace

// Several errno values share one cause; 0 gives kNoErrorInfo, and any value not listed falls to
// kGenericError.
int ErrorCauseFromErrno(int error) {
  switch (error) {
    case 0:
      return kNoErrorInfo;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kBadPath;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    case EBADF:
      return kInvalidFile;
    case EBUSY:
      return kRemoveCurrentDir;
    case EMLINK:
      return kDirectoryFull;
    case ESPIPE:
    case EOVERFLOW:
    case EINVAL:
      return kBadSeek;
    case EIO:
      return kHardIO;
    case ETXTBSY:
      return kSharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
      return kLockViolation;
    case ENOSPC:
#ifdef EDQUOT  // Windows has no such errno: its file layer says a used-up quota as ENOSPC
    case EDQUOT:
#endif
      return kDiskFull;
    case EFBIG:
      return kEndOfFile;
    default:
      return kGenericError;
  }
}

std::string FileErrorText(const std::string& path, int cause) {
  std::string text = "Der folgende Fehler ist aufgetreten:\n";
  // A cause outside the table, say 15 or -1, is shown as its number instead, e.g. " Diskerror : 15
  // ".
  if (cause >= 0 && cause < static_cast<int>(std::size(kCauseTexts))) {
    text += kCauseTexts[cause];
  } else {
    char other[40];
    std::snprintf(other, sizeof other, " Diskerror : %d ", cause);
    text += other;
  }
  // Paths are the file system's UTF-8 bytes, messages are code page 1252 text.
  return text + "\n" + text::FromUtf8Lossy(path);
}
