// Several processes on one address file: real forks, real locks.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "store/address.h"
#include "tests/unit/store/store_test_util.h"

namespace {

TEST(SharedAddressFile, ConcurrentAppendsNeverShareAPlaceOrANumber) {
  TempProgramFolder folder;
  // Two freed places that the writers compete for as well.
  folder.WriteDataFile("formadr.dat", RawAddress(0, 1, 1, "frei") + RawAddress(1, 2, 2, "alt") + RawAddress(0, 3, 3, "frei"));
  constexpr int kWriters = 4;
#if defined(__SANITIZE_ADDRESS__)
  // A sanitized writer is several times slower and re-takes the append lock before a waiting one
  // polls again; fewer saves keep every writer within the 5 s lock limit. The full count runs in
  // the normal build.
  constexpr int kEach = 80;
#else
  constexpr int kEach = 250;
#endif
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        CAddressRecord r;
        r.SetName("w" + std::to_string(w) + "-" + std::to_string(i));
        if (!r.Save()) ++failed;
      }
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto file = MakeAddressFile();
  EXPECT_EQ(file->GetCount(), kWriters * kEach + 1u);
  std::set<int32_t> nummern, externs;
  std::set<std::string> names;
  CAddressRecord r;
  while (file->Iterate(r, false)) {
    nummern.insert(r.Nummer);
    externs.insert(r.Extern);
    names.insert(r.GetName());
  }
  EXPECT_EQ(nummern.size(), kWriters * kEach + 1u);
  EXPECT_EQ(externs.size(), kWriters * kEach + 1u);
  EXPECT_EQ(names.size(), kWriters * kEach + 1u);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kEach; ++i) EXPECT_TRUE(names.count("w" + std::to_string(w) + "-" + std::to_string(i)));
  EXPECT_TRUE(names.count("alt"));
}

TEST(SharedAddressFile, RecordLockedElsewhereIsGivenUpAfterFiveSecondsSilently) {
  TempProgramFolder folder;
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "eins") + RawAddress(1, 2, 2, "zwei"));
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    close(release[1]);
    auto holder = MakeAddressFile();
    const bool locked = holder->Open() && holder->LockRecords(344, 344);
    const char c = locked ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    char buf;
    (void)!read(release[0], &buf, 1);  // until the parent closes its end
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  RecordedMessages messages;
  auto file = MakeAddressFile();
  CAddressRecord r;
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
  auto start = Clock::now();
  EXPECT_TRUE(file->Read(0, r));  // the other records go on
  EXPECT_LT(seconds(start), 1.0);
  start = Clock::now();
  EXPECT_FALSE(file->Read(1, r));
  EXPECT_GE(seconds(start), 4.5);
  EXPECT_LT(seconds(start), 8.0);
  r.Dnr = 1;
  start = Clock::now();
  EXPECT_FALSE(file->Write(r));
  EXPECT_GE(seconds(start), 4.5);
  EXPECT_LT(seconds(start), 8.0);
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_FALSE(file->IsOpen());

  close(release[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(file->Read(1, r));  // free again once the other process is gone
  EXPECT_EQ(r.GetName(), "zwei");
}

TEST(SharedAddressFile, TwoOpensInOneProcessExcludeEachOther) {
  TempProgramFolder folder;
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1));
  auto a = MakeAddressFile();
  auto b = MakeAddressFile();
  ASSERT_TRUE(a->Open());
  ASSERT_TRUE(b->Open());
  ASSERT_TRUE(a->LockRecords(0, 344));
  // An open-file-description lock: the second open of the same process does not share it, and
  // closing that second descriptor does not drop the first one's lock.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 344;
  const int fd = ::open(folder.DataFile("formadr.dat").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &probe), -1);
  b->Close();
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &probe), -1);
  EXPECT_TRUE(a->UnlockRecords(0, 344));
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &probe), 0);
  ::close(fd);
  a->Close();
}

}  // namespace
