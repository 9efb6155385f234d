#pragma once
// The file operations that differ between systems, on descriptors that OpenRegularFile or
// CreateNewFile gave. One implementation per system: file_io_posix.cpp, file_io_windows.cpp.
// Paths are UTF-8; failures are errno values (ENOENT, EACCES, ENOSPC, ...), which the Windows
// implementation maps from the system's own error codes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace settings::file_io {

// Up to `size` bytes from the current position: the count, 0 at the end, -1 with errno set.
int64_t Read(int fd, void* data, size_t size);
// All `size` bytes, or the errno of the write that failed; 0 when all were written.
int WriteAll(int fd, const void* data, size_t size);
// Moves the position (SEEK_SET, SEEK_CUR, SEEK_END); the new position or -1 with errno set.
int64_t Seek(int fd, int64_t offset, int whence);
// The file's bytes reach the disk: 0 or errno.
int Flush(int fd);
// The file's bytes and its length reach the disk (times of access may follow later): 0 or errno.
int FlushData(int fd);
// Up to `size` bytes at `offset`, the position left alone: the count, 0 at the end, -1 with errno
// set.
int64_t ReadAt(int fd, uint64_t offset, void* data, size_t size);
// Up to `size` bytes at `offset`: the count written, -1 with errno set.
int64_t WriteAt(int fd, uint64_t offset, const void* data, size_t size);
// Cuts or extends the file to `length` bytes: 0 or errno.
int Truncate(int fd, uint64_t length);
// The open file's length in `size`: 0 or errno.
int FileSize(int fd, uint64_t& size);
// The length of what `path` names (links followed) in `size`: 0 or errno.
int PathSize(const std::string& path, uint64_t& size);

// One attempt at a lock on `count` bytes at `offset` (exclusive, or shared when `shared`): 0, or
// EAGAIN / EACCES while someone else holds the range, or another errno. A lock belongs to the
// open file: a second open of the same file is refused it too, and closing releases it.
int TryLockRange(int fd, uint64_t offset, uint64_t count, bool shared);
// Releases exactly the range of an earlier lock: 0 or errno.
int UnlockRange(int fd, uint64_t offset, uint64_t count);
// 0 or errno; the descriptor is gone either way.
int Close(int fd);

// Creates `path` for writing, exclusively: anything already there, a link included, fails with
// EEXIST and is never followed. Takes the permission bits of `modeOf` when that is a file, else
// 0644 (on Windows the folder's inherited rights apply). 0 and `fd`, or errno.
int CreateNewFile(const std::string& path, const std::string& modeOf, int& fd);
// The same with the permission bits `mode` (less the umask); on Windows the folder's inherited
// rights apply.
int CreateNewFileWithMode(const std::string& path, unsigned mode, int& fd);
// Gives the open file the permission bits `mode` whatever the umask took: 0 or errno. Nothing to
// do on Windows, where files have no such bits.
int SetMode(int fd, unsigned mode);
// Renames `from` over `to` in one step: readers see the old file or the new one, never a part.
// 0 or errno.
int RenameOver(const std::string& from, const std::string& to);
// Renames `from` to `to` only where nothing stands yet: EEXIST otherwise, in one step. 0 or errno.
int RenameAsNew(const std::string& from, const std::string& to);
// Makes the last rename in `folder` reach the disk where the system needs a separate step for it:
// 0 or errno.
int FlushFolder(const std::string& folder);
// Removes a file; a missing one is no failure: 0 or errno.
int RemoveFile(const std::string& path);

enum class PathKind { kMissing, kRegular, kOther, kFailed };
// What `path` names, links followed: a regular file (with its permission bits in `mode`, less
// set-user-id, set-group-id and sticky; 0666 on Windows), something else (a folder, FIFO,
// device), nothing (ENOENT, ENOTDIR in `error`), or what cannot be told (errno in `error`).
PathKind Examine(const std::string& path, unsigned* mode = nullptr, int* error = nullptr);
// Whether both paths name the same file or folder (links followed); false when either cannot be
// examined.
bool IsSameFile(const std::string& a, const std::string& b);
// The names in `folder` ("." and ".." left out); empty when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);
// Removes `path` when it is a file or a link (never followed) that this user owns; a folder or
// another user's file stays.
void RemoveOwnFile(const std::string& path);
// Fills `data` with unpredictable bytes; false when the system has none to give.
bool RandomBytes(void* data, size_t size);

// The separator of folder names that the system's own paths show: '/' or '\\'.
char PathSeparator();

// The running process, for names that other copies of the program do not take.
long ProcessId();
// Whether the process `pid` still runs (one of another user included).
bool ProcessRuns(long pid);
// The current working folder, or "" when it cannot be told.
std::string CurrentFolder();
// This computer's name on the network (UTF-8), or "" when it cannot be told.
std::string HostName();
// Whether the descriptor is a terminal (a console window on Windows).
bool IsTerminal(int fd);
// The arguments given to the program after its name, as UTF-8 (`argc` and `argv` of main; on
// Windows they are taken from the system's UTF-16 command line, which keeps every letter).
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// Makes a console window show the UTF-8 the program writes to std::cout and std::cerr (nothing to
// do where the terminal takes UTF-8 as it is).
void UseUtf8Console();

}  // namespace settings::file_io
