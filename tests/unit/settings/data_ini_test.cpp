/*
 * Tests CDataIni, which reads and writes key=value settings in the [GLOBAL] section of data.ini in
 * the program's "daten" folder, and CachedDataIni, which reads that file once. Each test works in
 * a fresh TempProgramFolder. A missing file, a missing key or an empty value reads as the key's
 * default. A write keeps every other byte of the file: the key's stored spelling, CRLF line ends,
 * a byte order mark, comment lines and other sections. A write leaves no temporary beside the file
 * and returns a WriteResult whose cause tells why it failed.
 */
#include "settings/data_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "settings/cached_data_ini.h"
#include "settings/file_io.h"
#include "settings/folders.h"
#include "settings/profile_file.h"
#include "settings/settings_keys.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

// Paths show the system's separator ('\\' on Windows); one already there of either kind stays.
TEST(Folders, TrailingSeparatorAndDataPath) {
  // PathSeparator gives a single char, the system's separator, which every expected path is built
  // from.
  const std::string sep(1, settings::file_io::PathSeparator());
  EXPECT_EQ(settings::WithTrailingSeparator("/"), "/");
  EXPECT_EQ(settings::WithTrailingSeparator("/home/shop"), "/home/shop" + sep);
  EXPECT_EQ(settings::WithTrailingSeparator("/home/shop/"), "/home/shop/");
  EXPECT_EQ(settings::WithTrailingSeparator("C:\\"), "C:\\");
  // Even an empty folder name comes back as the bare separator.
  EXPECT_EQ(settings::WithTrailingSeparator(""), sep);
  // SetProgramFolder sets the folder that GetProgramFolder, GetDataFilePath and a CDataIni's file
  // path are read from; the folder gets a trailing separator.
  settings::SetProgramFolder("/opt/prog");
  EXPECT_EQ(GetProgramFolder(), "/opt/prog" + sep);
  EXPECT_EQ(GetDataFilePath("data.ini"), "/opt/prog" + sep + "daten" + sep + "data.ini");
  EXPECT_EQ(CDataIni().GetFilePath(), GetDataFilePath("data.ini"));
}

// With no data.ini, every string key reads as "" except the country, which is "Deutschland". Each
// GetInt returns the default it is given.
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

// kSender and kIntegers are lists of typed keys, each carrying a name and a default (def).
// Get(key) returns that default until the file holds a value.
TEST(DataIni, TypedKeysReadTheirDefaultsAndStoredValues) {
  namespace keys = settings::keys;
  TempProgramFolder folder;
  const CDataIni ini;
  for (const auto& key : keys::kSender) EXPECT_EQ(ini.Get(key), key.def) << key.name;
  for (const auto& key : keys::kIntegers) EXPECT_EQ(ini.Get(key), key.def) << key.name;
  EXPECT_EQ(ini.Get(keys::kLand), "Deutschland");
  EXPECT_EQ(ini.Get(keys::kGebuehr), 200);
  EXPECT_EQ(ini.Get(keys::kLastNummer), 1);

  // The file is written after the const ini was made, and the new values are still seen, so
  // CDataIni reads the file at each Get.
  folder.WriteDataFile("data.ini", "[GLOBAL]\nbic=X1\nGebuehr=\nJUSTIFY_Y=-5\n");
  EXPECT_EQ(ini.Get(keys::kBic), "X1");     // names match without regard to case
  EXPECT_EQ(ini.Get(keys::kGebuehr), 200);  // empty: the default
  EXPECT_EQ(ini.Get(keys::kJustifyY), -5);
}

// A single Write of several changes must give exactly the bytes that writing the same keys one by
// one with WriteString gives in a second folder.
TEST(DataIni, ManyKeysGoIntoTheFileInOneWriteKeepingEveryOtherByte) {
  namespace keys = settings::keys;
  std::string original;
  ASSERT_TRUE(settings::ReadWholeFile(BORVENDA_TEST_DATA "/settings/windows_crlf.ini", original));
  settings::Changes changes;
  changes.Set(keys::kName, "Laden").Set(keys::kLand, "").Set(keys::kIban, "DE02").Set(keys::kJustifyY, -3);
  changes.Set(keys::kGebuehr, 250);

  // What writing the keys one by one gives.
  std::string expected;
  {
    TempProgramFolder one;
    one.WriteDataFile("data.ini", original);
    CDataIni ini;
    // Items yields each change as a key and a text value, with integers as text.
    for (const auto& [key, value] : changes.Items()) ASSERT_TRUE(ini.WriteString(key, value));
    expected = one.ReadDataFile("data.ini");
  }
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", original);
  CDataIni ini;
  const settings::WriteResult result = ini.Write(changes);
  EXPECT_TRUE(result);
  EXPECT_EQ(result.path, folder.DataFile("data.ini").string());
  EXPECT_EQ(folder.ReadDataFile("data.ini"), expected);
  // The key keeps its spelling; the other section and the comment stay as they were.
  EXPECT_NE(expected.find("\r\nname=Laden\r\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("[Drucker]\r\nName=Laser\r\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("\r\n;Gebuehr=999\r\nGebuehr=250\r\n"), std::string::npos) << expected;
  EXPECT_EQ(ini.Get(keys::kGebuehr), 250);
  EXPECT_EQ(ini.Get(keys::kLand), "");
  // Nothing is left beside the file.
  int entries = 0;
  // Exactly one entry in daten means no temporary file was left behind.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.Path() / "daten")) ++entries;
  EXPECT_EQ(entries, 1);
}

// A write that cannot happen reports why and leaves whatever stands at the path as it was.
TEST(DataIni, FailedWritesSayWhyAndChangeNothing) {
  using settings::WriteCause;
  const std::string good = "[GLOBAL]\r\nName=Alt\r\n";
  struct Case {
    const char* what;
    // Puts the folder into the broken state before CDataIni is made.
    std::function<void(const TempProgramFolder&)> prepare;
    WriteCause cause;
  };
  const Case cases[] = {
      {"folder in place of the file",
       [](const TempProgramFolder& f) { std::filesystem::create_directory(f.DataFile("data.ini")); },
       WriteCause::kNotRegular},
      {"data folder missing", [](const TempProgramFolder& f) { std::filesystem::remove_all(f.Path() / "daten"); },
       WriteCause::kFolderMissing},
      {"data folder is a file",
       [](const TempProgramFolder& f) {
         std::filesystem::remove_all(f.Path() / "daten");
         // A plain file named daten where the folder belongs is reported like a missing folder,
         // kFolderMissing.
         std::ofstream(f.Path() / "daten") << "x";
       },
       WriteCause::kFolderMissing},
      {"file too large to be a settings file",
       [&good](const TempProgramFolder& f) {
         f.WriteDataFile("data.ini", good);
         std::filesystem::resize_file(f.DataFile("data.ini"), settings::kMaxProfileFileBytes + 1);
       },
       WriteCause::kTooLarge},
  };
  for (const Case& c : cases) {
    TempProgramFolder folder;
    c.prepare(folder);
    // The error_code overloads do not throw when the path is missing; the type and size are still
    // compared before and after, so "missing" must stay missing and a directory must stay a
    // directory.
    std::error_code ec;
    const auto typeBefore = std::filesystem::symlink_status(folder.DataFile("data.ini"), ec).type();
    const auto sizeBefore = std::filesystem::file_size(folder.DataFile("data.ini"), ec);
    CDataIni ini;
    const settings::WriteResult result = ini.Write(settings::Changes().Set(settings::keys::kName, "Neu"));
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(result.cause, c.cause) << c.what;
    EXPECT_EQ(std::filesystem::symlink_status(folder.DataFile("data.ini"), ec).type(), typeBefore) << c.what;
    EXPECT_EQ(std::filesystem::file_size(folder.DataFile("data.ini"), ec), sizeBefore) << c.what;
  }
}

// A CachedDataIni reads data.ini at its first Get and answers every later key from that reading;
// only a new object reads the file again.
TEST(CachedDataIni, ReadsTheFileOnceAndANewOneSeesTheChange) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\nName=Eins\nStadt=Ort\n");
  const CachedDataIni cached;
  EXPECT_EQ(cached.GetName(), "Eins");
  folder.WriteDataFile("data.ini", "[GLOBAL]\nName=Zwei\nStadt=Anderswo\n");
  // Every later key comes from the first reading.
  EXPECT_EQ(cached.GetStadt(), "Ort");
  EXPECT_EQ(cached.GetName(), "Eins");
  EXPECT_EQ(CachedDataIni().GetStadt(), "Anderswo");

  CachedDataIni writer;
  EXPECT_EQ(writer.GetName(), "Zwei");
  // A write through the cached object also changes what that object returns afterwards.
  ASSERT_TRUE(writer.WriteString("Name", "Drei"));
  EXPECT_EQ(writer.GetName(), "Drei");
}

TEST(DataIni, IntegerValues) {
  TempProgramFolder folder;
  // "150 Cent" has leading digits followed by text; "abc" has no digits at all.
  folder.WriteDataFile("data.ini", "[GLOBAL]\nGebuehr=\nJUSTIFY_Y=-5\nJUSTIFY_X=abc\nLastNummer=150 Cent\nLand=\n");
  CDataIni ini;
  EXPECT_EQ(ini.GetInt("Gebuehr", 200), 200);  // empty value: default
  EXPECT_EQ(ini.GetInt("JUSTIFY_Y", 0), -5);
  EXPECT_EQ(ini.GetInt("JUSTIFY_X", 7), 0);  // no digits: 0, not the default
  // Only the leading digits count, so "150 Cent" reads as 150.
  EXPECT_EQ(ini.GetInt("LastNummer", 1), 150);
  EXPECT_EQ(ini.GetLand(), "");  // an empty stored country stays empty
  EXPECT_TRUE(ini.WriteInt("JUSTIFY_X", -3));
  // Integers are stored as text, so GetString reads back "-3".
  EXPECT_EQ(ini.GetString("JUSTIFY_X", "?"), "-3");
}

// The first write creates the file with a [GLOBAL] header and CRLF line ends. Keys match without
// regard to case: writing "name" replaces the line in place and keeps the stored spelling "Name".
// A new key is appended after the last key of the section.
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
  // Each of the CR and the LF became a space, giving the two spaces after "Weg 1", so no separate
  // Gebuehr line was created.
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
  EXPECT_EQ(ini.GetInt("Gebuehr", 200), 150);     // the commented line does not count
  EXPECT_EQ(ini.GetString("x", "none"), "none");  // other sections are not GLOBAL

  ASSERT_TRUE(ini.WriteInt("JUSTIFY_Y", 4));
  std::string expected = original;
  // Only the changed line is rewritten: the 14 characters "Justify_Y = -5" become "Justify_Y=4".
  // The stored spelling is kept, the spaces around '=' are dropped, and every other byte stays.
  expected.replace(expected.find("Justify_Y = -5"), 14, "Justify_Y=4");
  EXPECT_EQ(folder.ReadDataFile("data.ini"), expected);

  ASSERT_TRUE(ini.WriteInt("LastNummer", 17));
  // A new key goes at the end of GLOBAL, before the blank line that precedes [Other]; adding 2
  // places it just after the section's last CRLF.
  expected.insert(expected.find("\r\n\r\n[Other]") + 2, "LastNummer=17\r\n");
  EXPECT_EQ(folder.ReadDataFile("data.ini"), expected);
}

TEST(DataIni, LongValuesAreCutOnRead) {
  TempProgramFolder folder;
  CDataIni ini;
  const std::string longValue(9000, 'x');
  ASSERT_TRUE(ini.WriteString("Bank", longValue));
  // A read returns only the first 8095 of the 9000 characters.
  EXPECT_EQ(ini.GetBank(), std::string(8095, 'x'));
}

// Without a daten folder, a write fails and does not create the folder, and reads give the
// defaults.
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
  // The UTF-8 byte order mark sits directly before [GLOBAL] and must not keep that header from
  // being recognised.
  folder.WriteDataFile("data.ini", "\xEF\xBB\xBF[GLOBAL]\r\nName=Shop\r\n");
  CDataIni ini;
  EXPECT_EQ(ini.GetName(), "Shop");
  ASSERT_TRUE(ini.WriteString("Stadt", "Ort"));
  // The mark is kept at the start of the rewritten file, and the new key follows the existing one.
  EXPECT_EQ(folder.ReadDataFile("data.ini"), "\xEF\xBB\xBF[GLOBAL]\r\nName=Shop\r\nStadt=Ort\r\n");
}

}  // namespace
