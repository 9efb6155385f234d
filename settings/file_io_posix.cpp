#include "settings/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "settings/regular_file.h"

namespace settings::file_io {

int64_t Read(int fd, void* data, size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

int WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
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

int CreateNewFile(const std::string& path, const std::string& modeOf, int& fd) {
  struct stat st {};
  const mode_t mode = ::stat(modeOf.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  return fd >= 0 ? 0 : errno;
}

int RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void FlushFolder(const std::string& folder) {
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

char PathSeparator() { return '/'; }

long ProcessId() { return static_cast<long>(::getpid()); }

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return std::string(buffer.data());
}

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
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  opened.status = OpenStatus::kOpened;
  opened.fd = fd;
  opened.size = static_cast<uint64_t>(status.st_size);
  return opened;
}

bool IsNonRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace settings
