// What only a POSIX system has: FIFOs, a disk that fills up (a tmpfs), permission bits.
#include "settings/data_ini.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/profile_file.h"
#include "settings/settings_keys.h"
#include "tests/unit/settings/small_tmpfs.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

// The tmpfs stands in for a disk that fills up or becomes read-only. In both cases Write reports
// the cause and data.ini keeps its old bytes.
TEST(DataIni, FullOrReadOnlyDiskKeepsTheOldFileWhole) {
  TempProgramFolder folder;
  SmallTmpfs disk(folder.Path() / "daten");
  if (!disk.Available()) GTEST_SKIP() << disk.WhyNot();
  const std::string old = "[GLOBAL]\r\nName=Alt\r\nGebuehr=150\r\n";
  folder.WriteDataFile("data.ini", old);
  settings::Changes changes;
  // The 6000-character name makes the new content far larger than the old file, so it cannot fit
  // once the disk is filled.
  changes.Set(settings::keys::kName, std::string(6000, 'n')).Set(settings::keys::kGebuehr, 300);
  CDataIni ini;

  disk.Fill();
  settings::WriteResult result = ini.Write(changes);
  EXPECT_EQ(result.cause, settings::WriteCause::kDiskFull);
  EXPECT_EQ(folder.ReadDataFile("data.ini"), old);
  // The temporary is named data.ini.tmp followed by the process id; its absence shows that the
  // failed write removed it.
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("data.ini.tmp" + std::to_string(::getpid()))));
  disk.Unfill();

  ASSERT_TRUE(disk.SetReadOnly(true));
  result = ini.Write(changes);
  EXPECT_EQ(result.cause, settings::WriteCause::kReadOnlyDisk);
  EXPECT_EQ(folder.ReadDataFile("data.ini"), old);
  ASSERT_TRUE(disk.SetReadOnly(false));

  // After the failures the same CDataIni and the same Changes succeed, and the new fee reads back.
  EXPECT_TRUE(ini.Write(changes));
  EXPECT_EQ(ini.Get(settings::keys::kGebuehr), 300);
}

TEST(DataIni, UnreadableFileIsNotReplaced) {
  // Permission bits do not stop root from reading, so mode 0200 would not make the file
  // unreadable.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\nName=Shop\n");
  ::chmod(folder.DataFile("data.ini").c_str(), 0200);
  EXPECT_FALSE(CDataIni().WriteString("Stadt", "x"));
  ::chmod(folder.DataFile("data.ini").c_str(), 0600);
  EXPECT_EQ(folder.ReadDataFile("data.ini"), "[GLOBAL]\nName=Shop\n");
}

TEST(DataIni, AnythingButARegularFileReadsAsDefaultsAndIsNeverReplaced) {
  TempProgramFolder folder;
  ASSERT_EQ(::mkfifo(folder.DataFile("data.ini").c_str(), 0644), 0);  // would block a plain open
  CDataIni ini;
  // A FIFO at the path is not opened for reading, so the default country comes back and the call
  // does not block.
  EXPECT_EQ(ini.GetLand(), "Deutschland");
  EXPECT_EQ(ini.Write(settings::Changes().Set(settings::keys::kName, "x")).cause, settings::WriteCause::kNotRegular);
  struct stat status {};
  ASSERT_EQ(::stat(folder.DataFile("data.ini").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));

  std::filesystem::remove(folder.DataFile("data.ini"));
  folder.WriteDataFile("data.ini", "[GLOBAL]\nName=Shop\n");
  // A regular file one byte over kMaxProfileFileBytes is treated like the FIFO: reads give
  // defaults, the write is refused and the size stays the same.
  std::filesystem::resize_file(folder.DataFile("data.ini"), settings::kMaxProfileFileBytes + 1);
  EXPECT_EQ(ini.GetName(), "");
  EXPECT_FALSE(ini.WriteString("Name", "x"));
  EXPECT_EQ(std::filesystem::file_size(folder.DataFile("data.ini")), settings::kMaxProfileFileBytes + 1);
}

}  // namespace
