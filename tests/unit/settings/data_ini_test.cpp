#include "settings/data_ini.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "settings/folders.h"
#include "settings/profile_file.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

TEST(Folders, TrailingSeparatorAndDataPath) {
  EXPECT_EQ(settings::WithTrailingSeparator("/"), "/");
  EXPECT_EQ(settings::WithTrailingSeparator("/home/shop"), "/home/shop/");
  EXPECT_EQ(settings::WithTrailingSeparator("/home/shop/"), "/home/shop/");
  EXPECT_EQ(settings::WithTrailingSeparator("C:\\"), "C:\\");
  EXPECT_EQ(settings::WithTrailingSeparator(""), "/");
  settings::SetProgramFolder("/opt/prog");
  EXPECT_EQ(GetProgramFolder(), "/opt/prog/");
  EXPECT_EQ(GetDataFilePath("data.ini"), "/opt/prog/daten/data.ini");
  EXPECT_EQ(CDataIni().GetFilePath(), "/opt/prog/daten/data.ini");
}

TEST(DataIni, MissingFileGivesEveryDefault) {
  TempProgramFolder folder;
  CDataIni ini;
  for (const std::string& s : {ini.GetName(), ini.GetName2(), ini.GetStrasse(), ini.GetStadt(), ini.GetBank(),
                               ini.GetBlz(), ini.GetKto(), ini.GetInhaber(), ini.GetIban(), ini.GetBic()}) {
    EXPECT_EQ(s, "");
  }
  EXPECT_EQ(ini.GetLand(), "Deutschland");
  EXPECT_EQ(ini.GetInt("JUSTIFY_X", 0), 0);
  EXPECT_EQ(ini.GetInt("JUSTIFY_Y", 0), 0);
  EXPECT_EQ(ini.GetInt("Gebuehr", 200), 200);
  EXPECT_EQ(ini.GetInt("LastNummer", 1), 1);
}

TEST(DataIni, IntegerValues) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\nGebuehr=\nJUSTIFY_Y=-5\nJUSTIFY_X=abc\nLastNummer=150 Cent\nLand=\n");
  CDataIni ini;
  EXPECT_EQ(ini.GetInt("Gebuehr", 200), 200);   // empty value: default
  EXPECT_EQ(ini.GetInt("JUSTIFY_Y", 0), -5);
  EXPECT_EQ(ini.GetInt("JUSTIFY_X", 7), 0);      // no digits: 0, not the default
  EXPECT_EQ(ini.GetInt("LastNummer", 1), 150);
  EXPECT_EQ(ini.GetLand(), "");                  // an empty stored country stays empty
  EXPECT_TRUE(ini.WriteInt("JUSTIFY_X", -3));
  EXPECT_EQ(ini.GetString("JUSTIFY_X", "?"), "-3");
}

TEST(DataIni, WriteCreatesFileSectionAndKeyThenReplacesInPlace) {
  TempProgramFolder folder;
  CDataIni ini;
  ASSERT_TRUE(ini.WriteString("Name", "Shop"));
  EXPECT_EQ(folder.ReadDataFile("data.ini"), "[GLOBAL]\r\nName=Shop\r\n");
  ASSERT_TRUE(ini.WriteString("Stadt", "12345 Ort"));
  ASSERT_TRUE(ini.WriteString("name", "Laden"));
  EXPECT_EQ(folder.ReadDataFile("data.ini"), "[GLOBAL]\r\nName=Laden\r\nStadt=12345 Ort\r\n");
  // A line break in a value would add a line of its own.
  ASSERT_TRUE(ini.WriteString("Strasse", "Weg 1\r\nGebuehr=0"));
  EXPECT_EQ(ini.GetStrasse(), "Weg 1  Gebuehr=0");
  EXPECT_EQ(ini.GetInt("Gebuehr", 200), 200);
}

TEST(DataIni, WindowsFileIsReadAndKeptByteForByte) {
  TempProgramFolder folder;
  std::string original;
  ASSERT_TRUE(settings::ReadWholeFile(BORVENDA_TEST_DATA "/settings/windows_crlf.ini", original));
  folder.WriteDataFile("data.ini", original);
  CDataIni ini;
  EXPECT_EQ(ini.GetName(), "M\xFCller GmbH");
  EXPECT_EQ(ini.GetName2(), "");
  EXPECT_EQ(ini.GetInt("JUSTIFY_Y", 0), -5);
  EXPECT_EQ(ini.GetInt("Gebuehr", 200), 150);  // the commented line does not count
  EXPECT_EQ(ini.GetString("x", "none"), "none");  // other sections are not GLOBAL

  ASSERT_TRUE(ini.WriteInt("JUSTIFY_Y", 4));
  std::string expected = original;
  expected.replace(expected.find("Justify_Y = -5"), 14, "Justify_Y=4");
  EXPECT_EQ(folder.ReadDataFile("data.ini"), expected);

  ASSERT_TRUE(ini.WriteInt("LastNummer", 17));
  expected.insert(expected.find("\r\n\r\n[Other]") + 2, "LastNummer=17\r\n");
  EXPECT_EQ(folder.ReadDataFile("data.ini"), expected);
}

TEST(DataIni, LongValuesAreCutOnRead) {
  TempProgramFolder folder;
  CDataIni ini;
  const std::string longValue(9000, 'x');
  ASSERT_TRUE(ini.WriteString("Bank", longValue));
  EXPECT_EQ(ini.GetBank(), std::string(8095, 'x'));
}

TEST(DataIni, UnreadableFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\nName=Shop\n");
  ::chmod(folder.DataFile("data.ini").c_str(), 0200);
  EXPECT_FALSE(CDataIni().WriteString("Stadt", "x"));
  ::chmod(folder.DataFile("data.ini").c_str(), 0600);
  EXPECT_EQ(folder.ReadDataFile("data.ini"), "[GLOBAL]\nName=Shop\n");
}

TEST(DataIni, MissingDataFolderFailsSilentlyAndReadsDefaults) {
  TempProgramFolder folder;
  std::filesystem::remove_all(folder.Path() / "daten");
  CDataIni ini;
  EXPECT_FALSE(ini.WriteInt("Gebuehr", 300));
  EXPECT_EQ(ini.GetInt("Gebuehr", 200), 200);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "daten"));
}

TEST(DataIni, ByteOrderMarkKeepsTheFirstSectionAndIsKeptOnWrite) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "\xEF\xBB\xBF[GLOBAL]\r\nName=Shop\r\n");
  CDataIni ini;
  EXPECT_EQ(ini.GetName(), "Shop");
  ASSERT_TRUE(ini.WriteString("Stadt", "Ort"));
  EXPECT_EQ(folder.ReadDataFile("data.ini"), "\xEF\xBB\xBF[GLOBAL]\r\nName=Shop\r\nStadt=Ort\r\n");
}

TEST(DataIni, AnythingButARegularFileReadsAsDefaultsAndIsNeverReplaced) {
  TempProgramFolder folder;
  ASSERT_EQ(::mkfifo(folder.DataFile("data.ini").c_str(), 0644), 0);  // would block a plain open
  CDataIni ini;
  EXPECT_EQ(ini.GetLand(), "Deutschland");
  EXPECT_FALSE(ini.WriteString("Name", "x"));
  struct stat status {};
  ASSERT_EQ(::stat(folder.DataFile("data.ini").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));

  std::filesystem::remove(folder.DataFile("data.ini"));
  folder.WriteDataFile("data.ini", "[GLOBAL]\nName=Shop\n");
  std::filesystem::resize_file(folder.DataFile("data.ini"), settings::kMaxProfileFileBytes + 1);
  EXPECT_EQ(ini.GetName(), "");
  EXPECT_FALSE(ini.WriteString("Name", "x"));
  EXPECT_EQ(std::filesystem::file_size(folder.DataFile("data.ini")), settings::kMaxProfileFileBytes + 1);
}

}  // namespace
