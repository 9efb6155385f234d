// The file layer's positioned transfers, lengths and byte-range locks, the same on every system.
#include "settings/file_io.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "settings/regular_file.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace io = settings::file_io;

class FileIoTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  std::string path = folder.DataFile("probe.dat").string();

  int Open(int flags = O_RDWR | O_CREAT) {
    const settings::OpenedFile opened = settings::OpenRegularFile(path, flags);
    EXPECT_EQ(opened.status, settings::OpenStatus::kOpened);
    return opened.fd;
  }
};

TEST_F(FileIoTest, TransfersAtAnOffsetLeaveThePositionAndSayTheEnd) {
  folder.WriteDataFile("probe.dat", "0123456789");
  const int fd = Open();
  ASSERT_GE(fd, 0);
  ASSERT_EQ(io::Seek(fd, 2, SEEK_SET), 2);
  EXPECT_EQ(io::WriteAt(fd, 7, "ab", 2), 2);
  char got[16] = {};
  EXPECT_EQ(io::ReadAt(fd, 6, got, sizeof got), 4);  // fewer at the end
  EXPECT_EQ(std::string(got, 4), "6ab9");
  EXPECT_EQ(io::ReadAt(fd, 10, got, sizeof got), 0);    // at the end
  EXPECT_EQ(io::ReadAt(fd, 1000, got, sizeof got), 0);  // behind it
  // The position of plain reads stayed where it was put.
  EXPECT_EQ(io::Read(fd, got, 3), 3);
  EXPECT_EQ(std::string(got, 3), "234");
  // A write behind the end fills the gap with zero bytes.
  EXPECT_EQ(io::WriteAt(fd, 12, "Z", 1), 1);
  EXPECT_EQ(io::Close(fd), 0);
  EXPECT_EQ(folder.ReadDataFile("probe.dat"), std::string("0123456ab9\0\0Z", 13));
}

TEST_F(FileIoTest, TruncateFlushAndTheLengthsOfFileAndPath) {
  folder.WriteDataFile("probe.dat", "0123456789");
  const int fd = Open();
  ASSERT_GE(fd, 0);
  uint64_t size = 0;
  EXPECT_EQ(io::FileSize(fd, size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(io::Truncate(fd, 4), 0);
  EXPECT_EQ(io::FlushData(fd), 0);
  EXPECT_EQ(io::FileSize(fd, size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(io::PathSize(path, size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(io::Truncate(fd, 6), 0);  // longer again: zero bytes
  EXPECT_EQ(io::Close(fd), 0);
  EXPECT_EQ(folder.ReadDataFile("probe.dat"), std::string("0123\0\0", 6));
  EXPECT_EQ(io::PathSize(folder.DataFile("missing.dat").string(), size), ENOENT);
}

TEST_F(FileIoTest, RemovingAMissingFileIsNoFailure) {
  folder.WriteDataFile("probe.dat", "x");
  EXPECT_EQ(io::RemoveFile(path), 0);
  EXPECT_EQ(io::Examine(path), io::PathKind::kMissing);
  EXPECT_EQ(io::RemoveFile(path), 0);
}

bool Held(int error) { return error == EAGAIN || error == EACCES; }

// Two opens of one file stand for two copies of the program: a lock of one is refused to the
// other, in this process too.
TEST_F(FileIoTest, RangeLocksExcludeOtherOpensOfTheFile) {
  const int a = Open();
  const int b = Open();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_EQ(io::TryLockRange(a, 344, 344, false), 0);
  EXPECT_TRUE(Held(io::TryLockRange(b, 344, 344, false)));
  EXPECT_TRUE(Held(io::TryLockRange(b, 600, 10, true))) << "an overlap is refused";
  EXPECT_EQ(io::TryLockRange(b, 0, 344, false), 0) << "the record before is free";
  EXPECT_EQ(io::TryLockRange(b, 688, 344, false), 0) << "the record behind is free";
  EXPECT_EQ(io::UnlockRange(a, 344, 344), 0);
  EXPECT_EQ(io::TryLockRange(b, 344, 344, false), 0);
  EXPECT_EQ(io::UnlockRange(b, 344, 344), 0);

  // Far behind the end, where the append lock sits.
  const uint64_t far = uint64_t{1} << 62;
  EXPECT_EQ(io::TryLockRange(a, far, 1, false), 0);
  EXPECT_TRUE(Held(io::TryLockRange(b, far, 1, false)));
  // Closing the open that holds it releases it.
  EXPECT_EQ(io::Close(a), 0);
  EXPECT_EQ(io::TryLockRange(b, far, 1, false), 0);
  EXPECT_EQ(io::Close(b), 0);
}

TEST_F(FileIoTest, SharedLocksAdmitReadersAndKeepOutAWriter) {
  folder.WriteDataFile("probe.dat", std::string(100, 'x'));
  const int reader1 = Open(O_RDONLY);
  const int reader2 = Open(O_RDONLY);
  const int writer = Open(O_RDWR);
  EXPECT_EQ(io::TryLockRange(reader1, 0, 100, true), 0);
  EXPECT_EQ(io::TryLockRange(reader2, 50, 10, true), 0);
  EXPECT_TRUE(Held(io::TryLockRange(writer, 0, 1, false)));
  EXPECT_EQ(io::UnlockRange(reader1, 0, 100), 0);
  EXPECT_TRUE(Held(io::TryLockRange(writer, 55, 1, false))) << "the second reader still holds its rows";
  EXPECT_EQ(io::TryLockRange(writer, 0, 50, false), 0);
  // A length of 0 reaches to the end, however far the file grows.
  EXPECT_EQ(io::UnlockRange(reader2, 50, 10), 0);
  EXPECT_EQ(io::UnlockRange(writer, 0, 50), 0);
  EXPECT_EQ(io::TryLockRange(writer, 80, 0, false), 0);
  EXPECT_TRUE(Held(io::TryLockRange(reader1, 5000, 1, true)));
  EXPECT_EQ(io::TryLockRange(reader1, 0, 80, true), 0);
  for (const int fd : {reader1, reader2, writer}) EXPECT_EQ(io::Close(fd), 0);
}

TEST(FileIo, HostNameAndProcess) {
  EXPECT_FALSE(io::HostName().empty());
  EXPECT_TRUE(io::ProcessRuns(io::ProcessId()));
}

}  // namespace
