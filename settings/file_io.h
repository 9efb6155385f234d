#pragma once
// The file operations that differ between systems, on descriptors that OpenRegularFile or
// CreateNewFile gave. One implementation per system: file_io_posix.cpp, file_io_windows.cpp.
// Paths are UTF-8; failures are errno values (ENOENT, EACCES, ENOSPC, ...), which the Windows
// implementation maps from the system's own error codes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace settings::file_io {

// Up to `size` bytes from the current position: the count, 0 at the end, -1 with errno set.
int64_t Read(int fd, void* data, size_t size);
// All `size` bytes, or the errno of the write that failed; 0 when all were written.
int WriteAll(int fd, const void* data, size_t size);
// Moves the position (SEEK_SET, SEEK_CUR, SEEK_END); the new position or -1 with errno set.
int64_t Seek(int fd, int64_t offset, int whence);
// The file's bytes reach the disk: 0 or errno.
int Flush(int fd);
// 0 or errno; the descriptor is gone either way.
int Close(int fd);

// Creates `path` for writing, exclusively: anything already there, a link included, fails with
// EEXIST and is never followed. Takes the permission bits of `modeOf` when that is a file, else
// 0644 (on Windows the folder's inherited rights apply). 0 and `fd`, or errno.
int CreateNewFile(const std::string& path, const std::string& modeOf, int& fd);
// Renames `from` over `to` in one step: readers see the old file or the new one, never a part.
// 0 or errno.
int RenameOver(const std::string& from, const std::string& to);
// Makes the last rename in `folder` reach the disk where the system needs a separate step for it.
void FlushFolder(const std::string& folder);
// Removes a file; a missing one is no failure.
void RemoveFile(const std::string& path);

// The separator of folder names that the system's own paths show: '/' or '\\'.
char PathSeparator();

// The running process, for names that other copies of the program do not take.
long ProcessId();
// The current working folder, or "" when it cannot be told.
std::string CurrentFolder();

}  // namespace settings::file_io
