/*
 * Implements the file operations and OpenRegularFile on POSIX systems, mostly as thin wrappers
 * that turn a -1 return into 0-or-errno. Reads, positioned writes and WriteAll repeat a call that
 * a signal interrupted (EINTR) instead of reporting it. Range locks are open-file-description
 * locks set through fcntl, so they follow the descriptor rather than the process. New files are
 * created with O_EXCL and O_NOFOLLOW, so an existing name or link fails instead of being reused.
 * OpenRegularFile opens without blocking, checks the kind of file on that same descriptor, and
 * only then restores blocking and hands out the descriptor with its size.
 */
#include "settings/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "settings/regular_file.h"

namespace settings::file_io {

int64_t Read(int fd, void* data, size_t size) {
  ssize_t n;
  // Only EINTR is retried; a short count goes back to the caller unchanged.
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// A write may take fewer bytes than asked, so the loop moves on: for 10000 bytes with a first
// write of 4096, p advances 4096 and 5904 remain.
int WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A failure that left errno at 0 would read as success to the caller, hence EIO.
      return errno != 0 ? errno : EIO;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int64_t Seek(int fd, int64_t offset, int whence) { return ::lseek(fd, static_cast<off_t>(offset), whence); }

int Flush(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int Close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

// fdatasync may skip metadata that reading the data back does not need, such as access times.
int FlushData(int fd) { return ::fdatasync(fd) == 0 ? 0 : errno; }

int64_t ReadAt(int fd, uint64_t offset, void* data, size_t size) {
  ssize_t n;
  do {
    // pread leaves the descriptor's position alone, so ReadAt can run between Read calls without
    // disturbing them.
    n = ::pread(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

int64_t WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
  ssize_t n;
  do {
    n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

int Truncate(int fd, uint64_t length) { return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno; }

int FileSize(int fd, uint64_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  size = static_cast<uint64_t>(st.st_size);
  return 0;
}

int PathSize(const std::string& path, uint64_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  size = static_cast<uint64_t>(st.st_size);
  return 0;
}

namespace {

// Open-file-description locks: they belong to the open file, not to the process, so two opens in
// one process exclude each other and closing another descriptor releases nothing.
int SetLock(int fd, short type, uint64_t offset, uint64_t count) {
  // A length of 0 covers everything from the offset to the end, however far the file grows.
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(offset);
  range.l_len = static_cast<off_t>(count);
  // fcntl refuses an open-file-description lock whose l_pid is not 0.
  range.l_pid = 0;
  // F_OFD_SETLK never waits: a conflicting lock fails at once.
  return ::fcntl(fd, F_OFD_SETLK, &range) == 0 ? 0 : errno;
}

}  // namespace

int TryLockRange(int fd, uint64_t offset, uint64_t count, bool shared) {
  return SetLock(fd, shared ? F_RDLCK : F_WRLCK, offset, count);
}

int UnlockRange(int fd, uint64_t offset, uint64_t count) { return SetLock(fd, F_UNLCK, offset, count); }

int CreateNewFile(const std::string& path, const std::string& modeOf, int& fd) {
  struct stat st {};
  // The umask still reduces the mode at open: a missing or non-regular modeOf with a umask of 022
  // gives 0644, and a source file of 0600 gives 0600.
  const mode_t mode = ::stat(modeOf.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
  // O_CLOEXEC keeps the descriptor out of programs started through exec.
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  return fd >= 0 ? 0 : errno;
}

int CreateNewFileWithMode(const std::string& path, unsigned mode, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
  return fd >= 0 ? 0 : errno;
}

int SetMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno; }

int RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RenameAsNew(const std::string& from, const std::string& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int FlushFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno;
  // An fsync of the folder's descriptor makes its entries, such as a rename just done, reach the
  // disk.
  const int result = ::fsync(dir) == 0 ? 0 : errno;
  ::close(dir);
  return result;
}

// errno is read only when unlink failed, since || stops at a success.
int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno; }

PathKind Examine(const std::string& path, unsigned* mode, int* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (error) *error = errno;
    // ENOTDIR means a part of the path is a file, so nothing can stand at the full path.
    return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kFailed;
  }
  if (!S_ISREG(st.st_mode)) return PathKind::kOther;
  if (mode) *mode = st.st_mode & 0777;
  return PathKind::kRegular;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  // Device and inode together identify a file, however many paths or links lead to it.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  // readdir returns null both at the end and on an error; either one ends the list.
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

void RemoveOwnFile(const std::string& path) {
  struct stat st {};
  // lstat examines a link itself, never its target, so the owner and kind checked are those of the
  // name being removed.
  if (::lstat(path.c_str(), &st) != 0) return;
  if (st.st_uid != ::geteuid() || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return;
  ::unlink(path.c_str());
}

bool RandomBytes(void* data, size_t size) {
  auto* p = static_cast<unsigned char*>(data);
  while (size > 0) {
    // getrandom may fill fewer bytes than asked; any result of 0 or an error other than EINTR
    // gives false.
    const ssize_t n = ::getrandom(p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

char PathSeparator() { return '/'; }

long ProcessId() { return static_cast<long>(::getpid()); }

// Signal 0 is never delivered and only checks that the process exists; EPERM means it exists but
// belongs to another user.
bool ProcessRuns(long pid) { return pid == ProcessId() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  // A path longer than the buffer fails with ERANGE and gives "".
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return std::string(buffer.data());
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // Leaving the last byte out of the size keeps the name terminated even when the system cuts it
  // short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void UseUtf8Console() {}

}  // namespace settings::file_io

namespace settings {

OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  OpenedFile opened;
  // Non-blocking so that opening a FIFO without a writer returns at once.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    opened.error = errno;
    opened.status = errno == ENOENT || errno == ENOTDIR ? OpenStatus::kMissing : OpenStatus::kFailed;
    return opened;
  }
  struct stat status {};
  // The kind is checked on the descriptor already open, not on the path again, so a path replaced
  // in between cannot pass the check with a different file.
  if (::fstat(fd, &status) != 0) {
    opened.error = errno;
    ::close(fd);
    return opened;
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    opened.status = OpenStatus::kNotRegular;
    return opened;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  // Later reads and writes block as usual; if F_GETFL fails the descriptor stays non-blocking.
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  opened.status = OpenStatus::kOpened;
  opened.fd = fd;
  opened.size = static_cast<uint64_t>(status.st_size);
  return opened;
}

bool IsNonRegularFile(const std::string& path) {
  struct stat status {};
  // A missing or unreadable path gives false; only a path that stat can examine and that is not a
  // regular file gives true.
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace settings
