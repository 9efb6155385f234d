// What only Windows has: device names, UTF-16 file names, text-mode descriptors, and files that
// cannot be renamed over while another handle has them open.
#include "settings/file_io.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "settings/output_file.h"
#include "settings/profile_file.h"
#include "settings/regular_file.h"
#include "tests/unit/settings/open_cases.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

using settings::OpenStatus;

TEST(FileIoWindows, DeviceNamesAreNoFiles) {
  TempProgramFolder folder;
  const OpenCase cases[] = {{"NUL", OpenStatus::kNotRegular}, {"\\\\.\\NUL", OpenStatus::kNotRegular}};
  ExpectOpenStatus(folder.Path(), cases);
  EXPECT_TRUE(settings::IsNonRegularFile("NUL"));
}

// Names are UTF-8 in the program and UTF-16 for the system: an umlaut survives both ways.
TEST(FileIoWindows, Utf8NamesReachTheFileOfThatName) {
  TempProgramFolder folder;
  const std::filesystem::path dir = folder.Path() / std::filesystem::path(u8"Jürgen Weiß");
  std::filesystem::create_directory(dir);
  const std::filesystem::path file = dir / std::filesystem::path(u8"Grüße.ini");
  std::ofstream(file, std::ios::binary) << "12345";
  const OpenCase cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e.ini",
       OpenStatus::kOpened}};
  ExpectOpenStatus(dir, cases);

  ASSERT_TRUE(settings::WriteWholeFileAtomic(Utf8Path(file), "neu"));
  std::string content;
  ASSERT_TRUE(settings::ReadWholeFile(Utf8Path(file), content));
  EXPECT_EQ(content, "neu");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1);
  // Not UTF-8: names no file rather than some other one.
  EXPECT_EQ(settings::OpenRegularFile(Utf8Path(dir) + "\\Gr\xFC\xDF"
                                                      "e.ini",
                                      O_RDONLY)
                .status,
            OpenStatus::kMissing);
}

// Descriptors are binary: no CR is added before LF, and ^Z does not end a read.
TEST(FileIoWindows, BytesAreWrittenAndReadUnchanged) {
  TempProgramFolder folder;
  const std::string bytes(
      "a\nb\r\nc\x1A"
      "d\r",
      8);
  const std::string path = folder.DataFile("bytes.dat").string();
  ASSERT_TRUE(settings::WriteWholeFileAtomic(path, bytes));
  EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
  std::string content;
  ASSERT_TRUE(settings::ReadWholeFile(path, content));
  EXPECT_EQ(content, bytes);
}

// Another copy of the program may be reading the settings file while this one replaces it.
// Windows cannot rename over a file that is open: the write waits a moment for the reader, and
// when the reader stays, it fails whole and leaves the old file and nothing beside it.
TEST(FileIoWindows, AFileOpenElsewhereIsReplacedOnceTheReaderIsGone) {
  TempProgramFolder folder;
  const std::string path = folder.DataFile("data.ini").string();
  ASSERT_TRUE(settings::WriteWholeFileAtomic(path, "alt"));
  const settings::OpenedFile reader = settings::OpenRegularFile(path, O_RDONLY);
  ASSERT_EQ(reader.status, OpenStatus::kOpened);
  int error = 0;
  EXPECT_FALSE(settings::WriteWholeFileAtomic(path, "neu", &error));
  EXPECT_EQ(error, EACCES);
  std::string content;
  ASSERT_TRUE(settings::ReadWholeFile(path, content));
  EXPECT_EQ(content, "alt");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path() / "daten")) ++entries;
  EXPECT_EQ(entries, 1);

  // A reader that closes within the wait does not stop the write.
  std::thread closer([fd = reader.fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    settings::file_io::Close(fd);
  });
  EXPECT_TRUE(settings::WriteWholeFileAtomic(path, "neu", &error)) << error;
  closer.join();
  ASSERT_TRUE(settings::ReadWholeFile(path, content));
  EXPECT_EQ(content, "neu");
}

TEST(FileIoWindows, CreateNewFileRefusesWhatStandsThere) {
  TempProgramFolder folder;
  const std::string path = folder.DataFile("neu.tmp").string();
  int fd = -1;
  ASSERT_EQ(settings::file_io::CreateNewFile(path, path, fd), 0);
  EXPECT_EQ(settings::file_io::WriteAll(fd, "x", 1), 0);
  EXPECT_EQ(settings::file_io::Flush(fd), 0);
  EXPECT_EQ(settings::file_io::Close(fd), 0);
  int again = -1;
  EXPECT_EQ(settings::file_io::CreateNewFile(path, path, again), EEXIST);
  EXPECT_EQ(again, -1);
  EXPECT_EQ(settings::file_io::CreateNewFile((folder.Path() / "fehlt" / "neu.tmp").string(), path, again), ENOENT);
}

// The one output routine on Windows: what a target may be, a copy never over a file, and the
// temporary of a run that is gone removed by the next write into its folder.
TEST(FileIoWindows, OutputFileChecksReplacesAndCleansUp) {
  TempProgramFolder folder;
  const std::string out = Utf8Path(folder.Path() / "aus.pdf");
  EXPECT_EQ(settings::CheckOutputTarget(out, {}), settings::OutputStatus::kOk);
  EXPECT_EQ(settings::CheckOutputTarget(Utf8Path(folder.Path() / "daten" / "neu.pdf"), {}),
            settings::OutputStatus::kProgramFile);
  EXPECT_EQ(settings::CheckOutputTarget(Utf8Path(folder.Path() / "daten"), {}), settings::OutputStatus::kNotRegular);
  EXPECT_EQ(settings::CheckOutputTarget("NUL", {}), settings::OutputStatus::kNotRegular);
  int error = 0;
  EXPECT_EQ(settings::CheckOutputTarget(Utf8Path(folder.Path() / "fehlt" / "aus.pdf"), {}, nullptr, &error),
            settings::OutputStatus::kCannotCreate);
  EXPECT_EQ(error, ENOENT);

  const std::filesystem::path leftover = folder.Path() / ".borvenda-99999999-abcdef.tmp";
  std::ofstream(leftover, std::ios::binary) << "halb";
  settings::OutputFile file;
  ASSERT_EQ(file.Create(out), settings::OutputStatus::kOk);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  ASSERT_TRUE(file.Write("%PDF", 4));
  ASSERT_EQ(file.Commit(), settings::OutputStatus::kOk);
  std::string content;
  ASSERT_TRUE(settings::ReadWholeFile(out, content));
  EXPECT_EQ(content, "%PDF");
  std::string clash;
  EXPECT_EQ(settings::CheckOutputTarget(out, {Utf8Path(folder.Path() / "." / "aus.pdf")}, &clash),
            settings::OutputStatus::kSameAsInput);

  const std::string copy = Utf8Path(folder.Path() / "kopie.pdf");
  ASSERT_TRUE(settings::CopyToNewFile(out, copy, error)) << error;
  ASSERT_TRUE(settings::ReadWholeFile(copy, content));
  EXPECT_EQ(content, "%PDF");
  EXPECT_FALSE(settings::CopyToNewFile(out, copy, error));
  EXPECT_EQ(error, EEXIST);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path())) ++entries;
  EXPECT_EQ(entries, 3);  // daten, aus.pdf, kopie.pdf
}

}  // namespace
