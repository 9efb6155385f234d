#include "settings/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/regular_file_stream.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

using settings::OpenStatus;

// What stands at the path decides; the check is made on what was opened.
TEST(RegularFile, OpensOnlyRegularFilesWithoutBlocking) {
  TempProgramFolder folder;
  const std::filesystem::path dir = folder.Path();
  std::ofstream(dir / "plain.txt") << "12345";
  std::filesystem::create_symlink(dir / "plain.txt", dir / "link.txt");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // no writer: a blocking open would hang
  std::ofstream(dir / "file") << "x";
  const struct {
    const char* name;
    OpenStatus status;
  } cases[] = {
      {"plain.txt", OpenStatus::kOpened}, {"link.txt", OpenStatus::kOpened},  {"folder", OpenStatus::kNotRegular},
      {"fifo", OpenStatus::kNotRegular},  {"/dev/null", OpenStatus::kNotRegular}, {"missing", OpenStatus::kMissing},
      {"file/below", OpenStatus::kMissing},
  };
  for (const auto& c : cases) {
    const std::string path = c.name[0] == '/' ? std::string(c.name) : (dir / c.name).string();
    const settings::OpenedFile opened = settings::OpenRegularFile(path, O_RDONLY);
    EXPECT_EQ(opened.status, c.status) << c.name;
    EXPECT_EQ(opened.fd >= 0, c.status == OpenStatus::kOpened) << c.name;
    if (opened.fd < 0) continue;
    EXPECT_EQ(opened.size, 5u) << c.name;
    // The descriptor blocks again: a read waits for data instead of failing with EAGAIN.
    EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0) << c.name;
    ::close(opened.fd);
  }
}

TEST(RegularFile, StreamReadsInBlocksAndSeeks) {
  TempProgramFolder folder;
  const auto path = folder.Path() / "list.csv";
  std::string content = "kopf;zeile\n";
  for (int i = 0; i < 20000; ++i) content += "zeile " + std::to_string(i) + "\n";  // several blocks
  std::ofstream(path, std::ios::binary) << content;

  settings::RegularFileStream in;
  ASSERT_EQ(in.Open(path.string()).status, OpenStatus::kOpened);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "kopf;zeile");
  const std::streampos second = in.tellg();
  EXPECT_EQ(second, std::streampos(11));
  const std::string rest(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(rest, content.substr(11));
  in.clear();
  in.seekg(second);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "zeile 0");
  in.seekg(0);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "kopf;zeile");

  std::filesystem::create_directory(folder.Path() / "ordner");
  EXPECT_EQ(in.Open((folder.Path() / "ordner").string()).status, OpenStatus::kNotRegular);
  EXPECT_FALSE(in.IsOpen());
  EXPECT_FALSE(std::getline(in, line));
}

}  // namespace
