#pragma once
// Counts what happens to the files of one folder (inotify), to see how often a file is opened or
// replaced, without a hook in the program.

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class FolderEvents {
 public:
  explicit FolderEvents(const std::filesystem::path& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FolderEvents() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderEvents(const FolderEvents&) = delete;
  FolderEvents& operator=(const FolderEvents&) = delete;

  bool Watching() const { return fd_ >= 0; }

  // What happened to `name` since the last call (each call reads all events so far).
  struct Counts {
    int opened = 0;   // IN_OPEN
    int created = 0;  // IN_CREATE
    int movedTo = 0;  // IN_MOVED_TO: a file renamed into this name
    int closedWrite = 0;
  };
  Counts Take(const std::string& name) {
    Counts counts;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if (e->len == 0 || name != e->name) continue;
        if (e->mask & IN_OPEN) ++counts.opened;
        if (e->mask & IN_CREATE) ++counts.created;
        if (e->mask & IN_MOVED_TO) ++counts.movedTo;
        if (e->mask & IN_CLOSE_WRITE) ++counts.closedWrite;
      }
    }
    return counts;
  }

 private:
  int fd_ = -1;
};
