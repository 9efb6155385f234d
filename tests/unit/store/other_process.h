#pragma once
// Another process that holds something of the address file (its locks, an import marker) until
// released: byte-range locks belong to a process, so a second file object in the test's own
// process would not stand in the way.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

class HeldByOtherProcess {
 public:
  // `hold` runs in the child and says whether it got hold; what it opens must outlive it (the
  // child never returns, it ends with _exit once released). `release` runs there before the end.
  explicit HeldByOtherProcess(const std::function<bool()>& hold, const std::function<void()>& release = {}) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release_[1]);
      const char c = hold() ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      char buf;
      (void)!::read(release_[0], &buf, 1);  // until the parent closes its end
      if (release) release();
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release_[0]);
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    ::close(ready[0]);
  }
  ~HeldByOtherProcess() { Release(); }
  HeldByOtherProcess(const HeldByOtherProcess&) = delete;
  HeldByOtherProcess& operator=(const HeldByOtherProcess&) = delete;

  void Release() {
    if (pid_ <= 0) return;
    ::close(release_[1]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  int release_[2] = {-1, -1};
};
