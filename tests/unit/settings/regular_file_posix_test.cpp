// What only a POSIX system has in place of a file: links, FIFOs, devices.
#include "settings/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/unit/settings/open_cases.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

using settings::OpenStatus;

TEST(RegularFile, FollowsLinksAndOpensFifosAndDevicesWithoutBlocking) {
  TempProgramFolder folder;
  const std::filesystem::path dir = folder.Path();
  std::ofstream(dir / "plain.txt") << "12345";
  std::filesystem::create_symlink(dir / "plain.txt", dir / "link.txt");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // no writer: a blocking open would hang
  const OpenCase cases[] = {
      {"link.txt", OpenStatus::kOpened},
      {"fifo", OpenStatus::kNotRegular},
      {"/dev/null", OpenStatus::kNotRegular},
  };
  ExpectOpenStatus(dir, cases, [](int fd, const char* name) {
    // The descriptor blocks again: a read waits for data instead of failing with EAGAIN.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << name;
  });
  EXPECT_TRUE(settings::IsNonRegularFile((dir / "fifo").string()));
  EXPECT_TRUE(settings::IsNonRegularFile("/dev/null"));
}

}  // namespace
