// rand_s is declared only with this set before the C runtime's headers.
#define _CRT_RAND_S
#include "settings/file_io.h"

#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "settings/regular_file.h"

namespace settings {
namespace {

// Not in MinGW's headers: the user's disk quota is used up.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// errno for a Windows error code, so that callers see one set of causes on every system.
int ErrnoFromWindows(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoFromWindows(GetLastError()); }

// The system's file functions take UTF-16; an invalid UTF-8 name gives "" (which no file has).
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

// Other handles may read and write the file, and rename or replace it (as the next write of a
// settings file does while a reader still holds it).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A C runtime descriptor over a handle, in binary mode; the handle is closed on failure.
int DescriptorOf(HANDLE handle, int flags) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags & (_O_RDONLY | _O_WRONLY | _O_RDWR));
  if (fd < 0) {
    CloseHandle(handle);
    return -1;
  }
  _setmode(fd, _O_BINARY);
  return fd;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t /*mode*/) {
  OpenedFile opened;
  const auto failed = [&opened](int error) {
    opened.error = error;
    errno = error;  // as open() leaves it: callers read errno
    opened.status = error == ENOENT ? OpenStatus::kMissing : OpenStatus::kFailed;
    return opened;
  };
  const auto notRegular = [&opened](HANDLE handle) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    opened.status = OpenStatus::kNotRegular;
    return opened;
  };
  const std::wstring wide = Wide(path);
  if (wide.empty()) return failed(ENOENT);
  const int access = flags & (_O_RDONLY | _O_WRONLY | _O_RDWR);
  const DWORD desired = access == _O_RDONLY   ? GENERIC_READ
                        : access == _O_WRONLY ? GENERIC_WRITE
                                              : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition =
      (flags & _O_CREAT) != 0 ? ((flags & _O_EXCL) != 0 ? CREATE_NEW : OPEN_ALWAYS) : OPEN_EXISTING;
  const HANDLE handle =
      CreateFileW(wide.c_str(), desired, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // A folder cannot be opened as a file: the system says "access denied".
    if (code == ERROR_ACCESS_DENIED && IsFolder(wide)) return notRegular(INVALID_HANDLE_VALUE);
    return failed(ErrnoFromWindows(code));
  }
  // Device names (NUL, CON, COM1) and pipes open as characters or pipes, not as a disk file.
  if (GetFileType(handle) != FILE_TYPE_DISK) return notRegular(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    const int error = LastErrno();
    CloseHandle(handle);
    return failed(error);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return notRegular(handle);
  const int fd = DescriptorOf(handle, flags);
  if (fd < 0) return failed(EMFILE);
  opened.status = OpenStatus::kOpened;
  opened.fd = fd;
  opened.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return opened;
}

bool IsNonRegularFile(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return false;
  if (IsFolder(wide)) return true;
  // No access asked for: this only tells what kind of thing stands there (devices included).
  const HANDLE handle = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return !disk;
}

namespace file_io {

int64_t Read(int fd, void* data, size_t size) {
  // _read takes an unsigned int count.
  const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  return _read(fd, data, count);
}

int WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int n = _write(fd, p, count);
    if (n < 0) return errno != 0 ? errno : EIO;
    // The C runtime says a full disk as a short write with errno set.
    if (n == 0) return errno != 0 ? errno : ENOSPC;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int64_t Seek(int fd, int64_t offset, int whence) { return _lseeki64(fd, offset, whence); }

int Flush(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  return FlushFileBuffers(handle) ? 0 : LastErrno();
}

int Close(int fd) { return _close(fd) == 0 ? 0 : errno; }

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// An offset for the calls that take one in an OVERLAPPED; on a handle opened for synchronous
// use they still wait until the transfer is done.
OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

DWORD Chunk(size_t size) { return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size); }

// A transfer at an offset on a synchronous handle moves the handle's position as well; put back,
// the position stays where the descriptor's own reads and writes left it.
class KeptPosition {
 public:
  explicit KeptPosition(HANDLE handle) : handle_(handle) {
    kept_ = SetFilePointerEx(handle_, LARGE_INTEGER{}, &position_, FILE_CURRENT) != 0;
  }
  ~KeptPosition() {
    if (kept_) SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
  }
  KeptPosition(const KeptPosition&) = delete;
  KeptPosition& operator=(const KeptPosition&) = delete;

 private:
  HANDLE handle_;
  LARGE_INTEGER position_{};
  bool kept_ = false;
};

// Windows locks are binding: a transfer in a range that another handle has locked is refused,
// which is said as a lock held by someone else, like a refused lock.
int TransferErrno() {
  const DWORD code = GetLastError();
  return code == ERROR_LOCK_VIOLATION ? EAGAIN : ErrnoFromWindows(code);
}

}  // namespace

int FlushData(int fd) { return Flush(fd); }

int64_t ReadAt(int fd, uint64_t offset, void* data, size_t size) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  const KeptPosition position(handle);
  OVERLAPPED at = At(offset);
  DWORD got = 0;
  if (ReadFile(handle, data, Chunk(size), &got, &at)) return got;
  // Reading at or behind the end is no failure: nothing more is there.
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  errno = TransferErrno();
  return -1;
}

int64_t WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  const KeptPosition position(handle);
  OVERLAPPED at = At(offset);
  DWORD written = 0;
  if (WriteFile(handle, data, Chunk(size), &written, &at)) return written;
  errno = TransferErrno();
  return -1;
}

int Truncate(int fd, uint64_t length) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) ? 0 : LastErrno();
}

int FileSize(int fd, uint64_t& size) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(handle, &length)) return LastErrno();
  size = static_cast<uint64_t>(length.QuadPart);
  return 0;
}

namespace {

// POSIX takes a length of 0 for "to the end, however far the file grows"; Windows has no such
// length and refuses a range that ends past the largest signed offset, so it ends there.
void LockLength(uint64_t offset, uint64_t count, DWORD& low, DWORD& high) {
  constexpr uint64_t kEnd = uint64_t{1} << 63;
  if (count == 0) count = offset < kEnd ? kEnd - offset : 1;
  low = static_cast<DWORD>(count);
  high = static_cast<DWORD>(count >> 32);
}

}  // namespace

// LockFileEx locks belong to the handle: a second handle of the same process is refused the range
// too, and closing the handle releases them.
int TryLockRange(int fd, uint64_t offset, uint64_t count, bool shared) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  DWORD low = 0, high = 0;
  LockLength(offset, count, low, high);
  OVERLAPPED at = At(offset);
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK);
  if (LockFileEx(handle, flags, 0, low, high, &at)) return 0;
  const DWORD code = GetLastError();
  return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? EAGAIN : ErrnoFromWindows(code);
}

int UnlockRange(int fd, uint64_t offset, uint64_t count) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  DWORD low = 0, high = 0;
  LockLength(offset, count, low, high);
  OVERLAPPED at = At(offset);
  return UnlockFileEx(handle, 0, low, high, &at) ? 0 : ErrnoFromWindows(GetLastError());
}

int CreateNewFile(const std::string& path, const std::string& /*modeOf*/, int& fd) {
  fd = -1;
  const std::wstring wide = Wide(path);
  if (wide.empty()) return ENOENT;
  // CREATE_NEW fails on anything that stands there, a link included, and never follows it.
  const HANDLE handle =
      CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  fd = DescriptorOf(handle, _O_WRONLY);
  return fd >= 0 ? 0 : EMFILE;
}

int CreateNewFileWithMode(const std::string& path, unsigned /*mode*/, int& fd) { return CreateNewFile(path, {}, fd); }

int SetMode(int /*fd*/, unsigned /*mode*/) { return 0; }

int RenameOver(const std::string& from, const std::string& to) {
  const std::wstring wideFrom = Wide(from);
  const std::wstring wideTo = Wide(to);
  if (wideFrom.empty() || wideTo.empty()) return ENOENT;
  // The C runtime's rename refuses an existing target. A virus scanner or indexer may hold the
  // target open for a moment without sharing it: a few tries before giving up.
  DWORD code = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    code = GetLastError();
    if (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION) break;
    // A folder at the target is refused for good.
    if (IsFolder(wideTo)) break;
    Sleep(50);
  }
  return ErrnoFromWindows(code);
}

int RenameAsNew(const std::string& from, const std::string& to) {
  const std::wstring wideFrom = Wide(from);
  const std::wstring wideTo = Wide(to);
  if (wideFrom.empty() || wideTo.empty()) return ENOENT;
  // Without MOVEFILE_REPLACE_EXISTING an existing target fails with ERROR_ALREADY_EXISTS.
  return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : LastErrno();
}

// MOVEFILE_WRITE_THROUGH has written the rename, and the file system keeps its own journal of
// names; a folder cannot be opened to flush it.
int FlushFolder(const std::string& /*folder*/) { return 0; }

int RemoveFile(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty() || DeleteFileW(wide.c_str())) return 0;
  const DWORD code = GetLastError();
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : ErrnoFromWindows(code);
}

namespace {

// A handle that tells what `wide` names, following links; a folder needs the backup flag to open.
HANDLE OpenToExamine(const std::wstring& wide) {
  return CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

int PathSize(const std::string& path, uint64_t& size) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return ENOENT;
  const HANDLE handle = OpenToExamine(wide);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  const int error = known ? 0 : LastErrno();
  CloseHandle(handle);
  if (known) size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return error;
}

PathKind Examine(const std::string& path, unsigned* mode, int* error) {
  const std::wstring wide = Wide(path);
  const auto failed = [error](int e) {
    if (error) *error = e;
    return e == ENOENT ? PathKind::kMissing : PathKind::kFailed;
  };
  if (wide.empty()) return failed(ENOENT);
  if (IsFolder(wide)) return PathKind::kOther;
  const HANDLE handle = OpenToExamine(wide);
  if (handle == INVALID_HANDLE_VALUE) return failed(LastErrno());
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  if (!disk) return PathKind::kOther;
  if (mode) *mode = 0666;
  return PathKind::kRegular;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  const std::wstring wideA = Wide(a);
  const std::wstring wideB = Wide(b);
  if (wideA.empty() || wideB.empty()) return false;
  BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
  const auto identify = [](const std::wstring& wide, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle = OpenToExamine(wide);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    return ok;
  };
  if (!identify(wideA, infoA) || !identify(wideB, infoB)) return false;
  return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = Wide(folder);
  if (pattern.empty()) return names;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Files carry no owner the program could compare with: the folder's rights decide who may remove.
void RemoveOwnFile(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty() || IsFolder(wide)) return;
  DeleteFileW(wide.c_str());
}

bool RandomBytes(void* data, size_t size) {
  auto* p = static_cast<unsigned char*>(data);
  while (size > 0) {
    unsigned int value = 0;
    if (rand_s(&value) != 0) return false;
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(p, &value, n);
    p += n;
    size -= n;
  }
  return true;
}

char PathSeparator() { return '\\'; }

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessRuns(long pid) {
  if (pid == ProcessId()) return true;
  if (pid <= 0) return false;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // A process of another user that may not be asked still runs.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

std::string CurrentFolder() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring wide(n, L'\0');
  const DWORD written = GetCurrentDirectoryW(n, wide.data());
  if (written == 0 || written >= n) return {};
  wide.resize(written);
  return Utf8(wide);
}

std::string HostName() {
  wchar_t name[256] = {};
  DWORD size = sizeof name / sizeof name[0];
  if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
  return Utf8(std::wstring(name, size));
}

std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  // main's argv holds the arguments in the ANSI code page, where a letter outside it is lost.
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return args;
}

namespace {

// What the program writes to std::cout or std::cerr, when that is a console window, goes to the
// console as UTF-16: the C runtime would hand the bytes on in a code page of its choosing.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return sync() == 0 ? 0 : traits_type::eof();
    pending_ += static_cast<char>(c);
    if (c == '\n' || pending_.size() >= 4096) sync();
    return c;
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    pending_.append(data, static_cast<size_t>(size));
    if (pending_.find('\n') != std::string::npos || pending_.size() >= 4096) sync();
    return size;
  }
  int sync() override {
    // A letter cut in two at the end waits for its other bytes.
    size_t whole = pending_.size();
    size_t back = 0;
    while (back < 3 && back < whole && (static_cast<unsigned char>(pending_[whole - 1 - back]) & 0xC0) == 0x80) ++back;
    if (back < whole) {
      const auto lead = static_cast<unsigned char>(pending_[whole - 1 - back]);
      const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (length > back + 1) whole -= back + 1;
    }
    // Bytes that are no UTF-8 show as replacement marks instead of vanishing.
    std::wstring wide(whole, L'\0');
    const int n = whole == 0 ? 0
                             : MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), wide.data(),
                                                   static_cast<int>(whole));
    wide.resize(n > 0 ? static_cast<size_t>(n) : 0);
    pending_.erase(0, whole);
    DWORD written = 0;
    return wide.empty() || WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
               ? 0
               : -1;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

void ToConsole(std::ostream& stream, DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
  // Lives as long as the stream, to the end of the program.
  stream.rdbuf(new ConsoleBuffer(handle));
}

}  // namespace

void UseUtf8Console() {
  std::cout.flush();
  std::cerr.flush();
  ToConsole(std::cout, STD_OUTPUT_HANDLE);
  ToConsole(std::cerr, STD_ERROR_HANDLE);
}

// _isatty says yes to every character device, NUL included; only a console has a console mode.
bool IsTerminal(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(HandleOf(fd), &mode) != 0;
}

}  // namespace file_io
}  // namespace settings
