/*
 * Checks that OpenRegularFile opens regular files only and reports what else stands at the path,
 * that IsNonRegularFile agrees with it, and that RegularFileStream reads a file larger than one
 * block and can seek back into parts already read. The open cases go through ExpectOpenStatus,
 * which also checks the size of each file that opened.
 */
#include "settings/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/regular_file_stream.h"
#include "tests/unit/settings/open_cases.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

using settings::OpenStatus;

// What stands at the path decides; the check is made on what was opened. The kinds of things
// only one system has are in regular_file_posix_test.cpp and regular_file_windows_test.cpp.
TEST(RegularFile, OpensOnlyRegularFiles) {
  TempProgramFolder folder;
  const std::filesystem::path dir = folder.Path();
  // The five bytes "12345" are what ExpectOpenStatus requires of each file that opens.
  std::ofstream(dir / "plain.txt") << "12345";
  std::filesystem::create_directory(dir / "folder");
  // A regular file named "file", so that "file/below" asks for a path through a file; that counts
  // as missing, not as not regular.
  std::ofstream(dir / "file") << "x";
  const OpenCase cases[] = {
      {"plain.txt", OpenStatus::kOpened},
      {"folder", OpenStatus::kNotRegular},
      {"missing", OpenStatus::kMissing},
      {"file/below", OpenStatus::kMissing},
  };
  ExpectOpenStatus(dir, cases);
  EXPECT_TRUE(settings::IsNonRegularFile((dir / "folder").string()));
  EXPECT_FALSE(settings::IsNonRegularFile((dir / "plain.txt").string()));
  // A missing path is not non-regular: IsNonRegularFile is true only for something that exists and
  // is not a regular file.
  EXPECT_FALSE(settings::IsNonRegularFile((dir / "missing").string()));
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
  // "kopf;zeile" has 10 bytes and its line end one more, so the second line starts at offset 11.
  EXPECT_EQ(second, std::streampos(11));
  const std::string rest(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(rest, content.substr(11));
  in.clear();
  // Seeking back to offset 11 must read again from a block the stream has already passed.
  in.seekg(second);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "zeile 0");
  in.seekg(0);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "kopf;zeile");

  std::filesystem::create_directory(folder.Path() / "ordner");
  // A failed Open leaves the stream closed, and the getline after it fails, so nothing of the file
  // opened before is read any more.
  EXPECT_EQ(in.Open((folder.Path() / "ordner").string()).status, OpenStatus::kNotRegular);
  EXPECT_FALSE(in.IsOpen());
  EXPECT_FALSE(std::getline(in, line));
}

}  // namespace
