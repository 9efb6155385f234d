#include "settings/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string RandomLetters() {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomLetters];
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    for (auto& b : bytes) b = static_cast<unsigned char>(std::rand());
  }
  std::string letters;
  for (unsigned char b : bytes) letters += kAlphabet[b % (sizeof kAlphabet - 1)];
  return letters;
}

// The pid of a name of our temporary naming, or 0.
pid_t TempNamePid(std::string_view name) {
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
  return static_cast<pid_t>(pid);
}

bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// Makes a rename in `folder` survive a crash. Best effort: the file's own bytes are synced
// already, and some file systems cannot sync a folder at all.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsInDataFolder(const std::string& path) {
  // Compared as folders, not as names: a link, a bind mount or "daten/../daten" is the same folder.
  struct stat folder {}, data {};
  return ::stat(FolderOf(path).c_str(), &folder) == 0 && ::stat(GetDataFilePath("").c_str(), &data) == 0 &&
         folder.st_dev == data.st_dev && folder.st_ino == data.st_ino;
}

OutputStatus CheckOutputTarget(const std::string& target, const std::vector<std::string>& inputs,
                               std::string* clash, int* error) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return OutputStatus::kNotRegular;
  } else if (errno != ENOENT || ::stat(FolderOf(target).c_str(), &st) != 0) {
    // A name too long, or a folder on the way that is missing or closed: said before any work.
    if (error) *error = errno;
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
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    const pid_t pid = TempNamePid(name);
    const bool old = name.size() > kOldTempSuffix.size() &&
                     name.substr(name.size() - kOldTempSuffix.size()) == kOldTempSuffix;
    if (pid == 0 && !old) continue;
    if (pid != 0 && ProcessRuns(pid)) continue;
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Only our own files and links; a folder of that name is not ours to remove.
    if (st.st_uid != ::geteuid() || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
    ::unlinkat(dirFd, e->d_name, 0);
  }
  ::closedir(dir);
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
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return OutputStatus::kNotRegular;
    keepMode_ = true;
    // A copy never carries set-user-id, set-group-id or sticky bits over.
    mode_ = st.st_mode & 0777;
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
  const std::string stem = (folder == "/" ? std::string() : folder) + "/" + std::string(kTempPrefix) +
                           std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = stem + RandomLetters() + std::string(kTempSuffix);
    // Exclusive and without following a link: a name planted in advance is never written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = path;
      return OutputStatus::kOk;
    }
    if (errno != EEXIST) break;
  }
  errno_ = errno;
  return OutputStatus::kCannotCreate;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || errno_ != 0) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      errno_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  // The umask may have narrowed the mode at creation; the replacement gets the target's.
  if (errno_ == 0 && keepMode_ && ::fchmod(fd_, mode_) != 0) errno_ = errno;
  // Delayed allocation can report a full disk only here.
  if (errno_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) errno_ = errno;
  if (::close(fd_) != 0 && errno_ == 0 && errno != EINTR) errno_ = errno;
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
  const int renamed = replace ? ::rename(temp_.c_str(), target_.c_str())
                              : ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
  if (renamed != 0) {
    errno_ = errno;
    Discard();
    return keepMode_ && replace ? OutputStatus::kCannotReplace : OutputStatus::kCannotCreate;
  }
  temp_.clear();
  SyncFolder(FolderOf(target_));
  return OutputStatus::kOk;
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool CopyToNewFile(const std::string& from, const std::string& to, int& error) {
  const OpenedFile source = OpenRegularFile(from, O_RDONLY);
  if (source.status != OpenStatus::kOpened) {
    error = source.error != 0 ? source.error : EINVAL;
    return false;
  }
  struct stat st {};
  const mode_t mode = ::fstat(source.fd, &st) == 0 ? (st.st_mode & 0777) : 0600;
  OutputFile file;
  OutputStatus status = file.CreateDataFile(to, mode);
  if (status == OutputStatus::kOk) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
      const ssize_t n = ::read(source.fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        ::close(source.fd);
        return false;  // the temporary goes with `file`
      }
      if (n == 0 || !file.Write(buffer.data(), static_cast<size_t>(n))) break;
    }
    status = file.CommitAsNew();
  }
  ::close(source.fd);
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
    case EDQUOT:
      return std::string("Das Speicherkontingent ist erschöpft.");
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
      return std::string("Die Ausgabedatei ") + target + std::string(" ist dieselbe Datei wie die Eingabe ") +
             clash + std::string(" und wird nicht überschrieben.");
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
