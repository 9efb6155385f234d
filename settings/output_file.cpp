#include "settings/output_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "settings/file_io.h"
#include "settings/folders.h"
#include "settings/regular_file.h"

namespace settings {
namespace {

// ".borvenda-<pid>-<6 letters>.tmp": hidden, independent of the target's length, and the pid
// tells a leftover of a killed run from the file of a run still going.
constexpr std::string_view kTempPrefix = ".borvenda-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kOldTempSuffix = ".tmp-borvenda";
constexpr size_t kRandomLetters = 6;

// Windows takes '\\' as well as '/' between folder names.
std::string_view Separators() { return file_io::PathSeparator() == '/' ? "/" : "/\\"; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of(Separators());
  if (slash == std::string::npos) return ".";
  // The root keeps its separator ("/", "C:\\").
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::string InFolder(const std::string& folder, std::string_view name) {
  const bool separated = !folder.empty() && Separators().find(folder.back()) != std::string_view::npos;
  return folder + (separated ? "" : "/") + std::string(name);
}

std::string RandomLetters() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomLetters];
  if (!file_io::RandomBytes(bytes, sizeof bytes)) {
    for (auto& b : bytes) b = static_cast<unsigned char>(std::rand());
  }
  std::string letters;
  for (unsigned char b : bytes) letters += kAlphabet[b % (sizeof kAlphabet - 1)];
  return letters;
}

// The pid of a name of our temporary naming, or 0.
long TempNamePid(std::string_view name) {
  if (name.size() <= kTempPrefix.size() + kTempSuffix.size() + kRandomLetters + 2) return 0;
  if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return 0;
  if (name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) return 0;
  std::string_view middle = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  if (middle.size() < kRandomLetters + 2 || middle[middle.size() - kRandomLetters - 1] != '-') return 0;
  middle = middle.substr(0, middle.size() - kRandomLetters - 1);
  long pid = 0;
  for (char c : middle) {
    if (c < '0' || c > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) { return file_io::IsSameFile(a, b); }

bool IsInDataFolder(const std::string& path) {
  // Compared as folders, not as names: a link, a bind mount or "daten/../daten" is the same folder.
  return file_io::IsSameFile(FolderOf(path), GetDataFilePath(""));
}

OutputStatus CheckOutputTarget(const std::string& target, const std::vector<std::string>& inputs, std::string* clash,
                               int* error) {
  int failure = 0;
  const file_io::PathKind kind = file_io::Examine(target, nullptr, &failure);
  if (kind == file_io::PathKind::kOther) return OutputStatus::kNotRegular;
  if (kind != file_io::PathKind::kRegular &&
      (failure != ENOENT || file_io::Examine(FolderOf(target), nullptr, &failure) != file_io::PathKind::kOther)) {
    // A name too long, or a folder on the way that is missing or closed: said before any work.
    if (error) *error = failure;
    return OutputStatus::kCannotCreate;
  }
  if (IsInDataFolder(target)) return OutputStatus::kProgramFile;
  for (const std::string& input : inputs) {
    if (!input.empty() && IsSameFile(target, input)) {
      if (clash) *clash = input;
      return OutputStatus::kSameAsInput;
    }
  }
  return OutputStatus::kOk;
}

void RemoveLeftoverTemporaries(const std::string& folder) {
  for (const std::string& entry : file_io::FolderEntries(folder)) {
    const std::string_view name = entry;
    const long pid = TempNamePid(name);
    const bool old =
        name.size() > kOldTempSuffix.size() && name.substr(name.size() - kOldTempSuffix.size()) == kOldTempSuffix;
    if (pid == 0 && !old) continue;
    if (pid != 0 && file_io::ProcessRuns(pid)) continue;
    // Only our own files and links; a folder of that name is not ours to remove.
    file_io::RemoveOwnFile(InFolder(folder, name));
  }
}

OutputFile::~OutputFile() { Discard(); }

OutputStatus OutputFile::Create(const std::string& target) {
  Discard();
  if (IsInDataFolder(target)) return OutputStatus::kProgramFile;
  return CreateBeside(target, 0666);
}

OutputStatus OutputFile::CreateDataFile(const std::string& target, mode_t newFileMode) {
  Discard();
  return CreateBeside(target, newFileMode);
}

OutputStatus OutputFile::CreateBeside(const std::string& target, mode_t newFileMode) {
  target_ = target;
  keepMode_ = false;
  unsigned mode = 0;
  // A copy never carries set-user-id, set-group-id or sticky bits over.
  switch (file_io::Examine(target, &mode)) {
    case file_io::PathKind::kOther:
      return OutputStatus::kNotRegular;
    case file_io::PathKind::kRegular:
      keepMode_ = true;
      mode_ = static_cast<mode_t>(mode);
      break;
    default:
      break;
  }
  // Created with the target's own permissions (a new file with the umask's): a private file is
  // never readable by others while its replacement is being written.
  return CreateIn(FolderOf(target), keepMode_ ? mode_ : newFileMode);
}

OutputStatus OutputFile::CreateTemporary(const std::string& folder) {
  Discard();
  target_.clear();
  keepMode_ = false;
  // A spool file holds addresses and amounts: only for this user.
  return CreateIn(folder, 0600);
}

OutputStatus OutputFile::CreateIn(const std::string& folder, mode_t mode) {
  errno_ = 0;
  RemoveLeftoverTemporaries(folder);
  const std::string stem = InFolder(folder, kTempPrefix) + std::to_string(file_io::ProcessId()) + "-";
  int failure = EEXIST;
  for (int attempt = 0; attempt < 100 && failure == EEXIST; ++attempt) {
    const std::string path = stem + RandomLetters() + std::string(kTempSuffix);
    // Exclusive and without following a link: a name planted in advance is never written through.
    int fd = -1;
    failure = file_io::CreateNewFileWithMode(path, mode, fd);
    if (failure == 0) {
      fd_ = fd;
      temp_ = path;
      return OutputStatus::kOk;
    }
  }
  errno_ = failure;
  return OutputStatus::kCannotCreate;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || errno_ != 0) return false;
  errno_ = file_io::WriteAll(fd_, data, size);
  return errno_ == 0;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  // The umask may have narrowed the mode at creation; the replacement gets the target's.
  if (errno_ == 0 && keepMode_) errno_ = file_io::SetMode(fd_, mode_);
  // Delayed allocation can report a full disk only here; a file system that cannot sync is none.
  if (errno_ == 0) {
    const int e = file_io::Flush(fd_);
    if (e != EINVAL && e != EROFS) errno_ = e;
  }
  const int closed = file_io::Close(fd_);
  if (closed != 0 && errno_ == 0 && closed != EINTR) errno_ = closed;
  fd_ = -1;
  if (errno_ != 0) {
    Discard();
    return false;
  }
  return true;
}

OutputStatus OutputFile::Commit() { return Finish(true); }

OutputStatus OutputFile::CommitAsNew() { return Finish(false); }

OutputStatus OutputFile::Finish(bool replace) {
  if (temp_.empty()) return OutputStatus::kCannotCreate;
  if (fd_ >= 0 && !Close()) return OutputStatus::kWriteFailed;
  if (errno_ != 0) return OutputStatus::kWriteFailed;
  const int renamed = replace ? file_io::RenameOver(temp_, target_) : file_io::RenameAsNew(temp_, target_);
  if (renamed != 0) {
    errno_ = renamed;
    Discard();
    return keepMode_ && replace ? OutputStatus::kCannotReplace : OutputStatus::kCannotCreate;
  }
  temp_.clear();
  // Best effort: the file's own bytes are synced already, and some file systems cannot sync a
  // folder at all.
  file_io::FlushFolder(FolderOf(target_));
  return OutputStatus::kOk;
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    file_io::Close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    file_io::RemoveFile(temp_);
    temp_.clear();
  }
}

bool CopyToNewFile(const std::string& from, const std::string& to, int& error) {
  const OpenedFile source = OpenRegularFile(from, O_RDONLY);
  if (source.status != OpenStatus::kOpened) {
    error = source.error != 0 ? source.error : EINVAL;
    return false;
  }
  unsigned mode = 0600;
  file_io::Examine(from, &mode);
  OutputFile file;
  OutputStatus status = file.CreateDataFile(to, static_cast<mode_t>(mode));
  if (status == OutputStatus::kOk) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const int64_t n = file_io::Read(source.fd, buffer.data(), buffer.size());
      if (n < 0) {
        error = errno != 0 ? errno : EIO;
        file_io::Close(source.fd);
        return false;  // the temporary goes with `file`
      }
      if (n == 0 || !file.Write(buffer.data(), static_cast<size_t>(n))) break;
    }
    status = file.CommitAsNew();
  }
  file_io::Close(source.fd);
  if (status == OutputStatus::kOk) return true;
  error = file.Error() != 0 ? file.Error() : EIO;
  return false;
}

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string ErrnoText(int error) {
  switch (error) {
    case ENOSPC:
      return std::string("Der Datenträger ist voll.");
#ifdef EDQUOT
    case EDQUOT:
      return std::string("Das Speicherkontingent ist erschöpft.");
#endif
    case EACCES:
    case EPERM:
      return std::string("Keine Berechtigung.");
    case EROFS:
      return std::string("Der Datenträger ist schreibgeschützt.");
    case ENOENT:
    case ENOTDIR:
      return std::string("Der Ordner existiert nicht.");
    case EISDIR:
      return std::string("Das ist ein Ordner.");
    case ENAMETOOLONG:
      return std::string("Der Name ist zu lang.");
    case EIO:
      return std::string("Ein-/Ausgabefehler.");
    case EXDEV:
      return std::string("Ziel und temporäre Datei liegen auf verschiedenen Datenträgern.");
    default:
      return std::string("Systemfehler ") + std::to_string(error) + " (" + std::strerror(error) + ").";
  }
}

std::string OutputStatusText(OutputStatus status, const std::string& target, int error, const std::string& clash) {
  const std::string reason = error != 0 ? " " + ErrnoText(error) : std::string();
  switch (status) {
    case OutputStatus::kOk:
      return {};
    case OutputStatus::kNotRegular:
      return std::string("Die Ausgabedatei kann nicht geschrieben werden: ") + target +
             std::string(" ist keine gewöhnliche Datei.");
    case OutputStatus::kProgramFile:
      return std::string("Die Ausgabedatei ") + target + std::string(" wird nicht geschrieben: der Datenordner ") +
             GetDataFilePath("") + std::string(" ist den Adressen und Einstellungen des Programms vorbehalten.");
    case OutputStatus::kSameAsInput:
      return std::string("Die Ausgabedatei ") + target + std::string(" ist dieselbe Datei wie die Eingabe ") + clash +
             std::string(" und wird nicht überschrieben.");
    case OutputStatus::kCannotCreate:
      return std::string("Die Ausgabedatei kann nicht geschrieben werden: ") + target + "." + reason;
    case OutputStatus::kWriteFailed:
      return std::string("Die Ausgabedatei kann nicht geschrieben werden: ") + target + "." + reason +
             std::string(" Eine vorhandene Datei dieses Namens bleibt unverändert.");
    case OutputStatus::kCannotReplace:
      return std::string("Die Ausgabedatei kann nicht ersetzt werden: ") + target + "." + reason;
  }
  return {};
}

}  // namespace settings
