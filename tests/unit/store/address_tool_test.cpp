// The built borvenda-adressen executable, run in a temp program folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "store/address_csv.h"
#include "tests/unit/store/store_test_util.h"
#include "tests/unit/store/tool_process.h"

namespace {

// The eleven column names, separated by semicolons and ending in a bare LF, as list and export
// write them; the refused-row cases count fields against these eleven.
const std::string kHeader =
    "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt\n";

// Thin forwards to the shared helpers, so a test can start a run in one folder and collect it
// later, as the concurrent test does.
std::string ReadFile(const std::filesystem::path& path) { return ReadWholeFile(path); }
pid_t Start(const std::filesystem::path& folder, const std::vector<std::string>& args, const std::string& tag) {
  return StartTool(folder, args, tag);
}
// Every caller gives Finish the same folder and tag that it gave Start for that run.
ToolRun Finish(const std::filesystem::path& folder, pid_t pid, const std::string& tag) {
  return FinishTool(folder, pid, tag);
}

// Each test gets its own TempProgramFolder, so the address file and the exports of one test never
// meet another's.
class AddressToolTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;

  // Runs the tool to completion with an empty tag; only the concurrent test needs tags that
  // differ.
  ToolRun Tool(const std::vector<std::string>& args) {
    return Finish(folder.Path(), Start(folder.Path(), args, ""), "");
  }
  // Binary mode writes the content byte for byte, with its CR LF pairs and NUL bytes, which the
  // line-end and bad-import cases rely on; the full path is returned for use as a tool argument.
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(folder.Path() / name, std::ios::binary) << content;
    return (folder.Path() / name).string();
  }
  // The raw bytes of the address file in the data folder, so tests can check fixed offsets inside
  // the 344-byte records.
  std::string DataBytes() { return folder.ReadDataFile("formadr.dat"); }
};

// Import, list and export must agree on every field, and an export must import back to the same
// bytes in either encoding.
TEST_F(AddressToolTest, ImportListExportRoundTrip) {
  // The UTF-8 byte order mark comes first; the header drops its LF to take CR LF. Then come a row
  // with doubled quotes, and with a semicolon and a CR LF inside quoted fields, a blank line, and
  // a row with an empty Nummer.
  const std::string csv = "\xEF\xBB\xBF" + kHeader.substr(0, kHeader.size() - 1) + "\r\n" +
                          "77;M\xC3\xBCller GmbH;\"Frau \"\"Eva\"\" Schulz\";Hauptstra\xC3\x9F"
                          "e 5;12345 \xC3\x84rzen;;\"Rech;nung\";"
                          "\"zwei\r\nZeilen\";12.03.2015;1.2.2015;\r\n"
                          "\r\n"
                          ";Zweite;;;;\xC3\x96sterreich;;;;07.01.2009;3.4.2016\r\n";
  const ToolRun import = Tool({"import", Write("in.csv", csv)});
  EXPECT_EQ(import.code, 0) << import.err;
  // The blank line between the rows is skipped, so two addresses are counted, both of them new.
  EXPECT_EQ(import.out, "2 Adressen importiert: 0 ge\xC3\xA4ndert, 2 neu, 0 unver\xC3\xA4ndert.\n");
  const std::string bytes = DataBytes();
  // Two records of 344 bytes each: 2 × 344 = 688.
  ASSERT_EQ(bytes.size(), 688u);
  EXPECT_EQ(Int32At(bytes, 1), 1);  // Nummer of the file ignored
  // Texts are stored in code page 1252 with a terminating NUL. The name starts at byte 9, and its
  // umlaut takes one byte, so 11 characters plus the NUL make 12 bytes.
  EXPECT_EQ(bytes.substr(9, 12), std::string("M\xFCller GmbH\0", 12));
  EXPECT_EQ(bytes.substr(177, 10), std::string("Rech;nung\0", 10));
  // Angelegt "1.2.2015" is packed at byte 53 as year << 16 | month << 8 | day.
  EXPECT_EQ(Int32At(bytes, 53), 2015 << 16 | 2 << 8 | 1);
  // The empty Gedruckt field at byte 233 is stored as 0.
  EXPECT_EQ(Int32At(bytes, 233), 0);
  // Offset 344 starts the second record; its Nummer is 2, counted on from the first.
  EXPECT_EQ(Int32At(bytes, 344 + 1), 2);
  EXPECT_EQ(Int32At(bytes, 344 + 233), 2016 << 16 | 4 << 8 | 3);

  // list writes LF row ends and dates with a two-digit day and month, while the CR LF inside the
  // quoted field stays as it was read.
  const std::string expected = kHeader +
                               "1;M\xC3\xBCller GmbH;\"Frau \"\"Eva\"\" Schulz\";Hauptstra\xC3\x9F"
                               "e 5;12345 \xC3\x84rzen;;\"Rech;nung\";"
                               "\"zwei\r\nZeilen\";12.03.2015;01.02.2015;\n"
                               "2;Zweite;;;;\xC3\x96sterreich;;;;07.01.2009;03.04.2016\n";
  const ToolRun list = Tool({"list"});
  EXPECT_EQ(list.code, 0);
  EXPECT_EQ(list.out, expected);
  EXPECT_EQ(list.err, "");

  const ToolRun exported = Tool({"export", (folder.Path() / "out.csv").string()});
  EXPECT_EQ(exported.code, 0);
  // The UTF-8 export is the list output with a byte order mark in front.
  EXPECT_EQ(ReadFile(folder.Path() / "out.csv"), "\xEF\xBB\xBF" + expected);
  // In code page 1252 the same rows, byte for byte as the address file holds the texts.
  const ToolRun ansi = Tool({"export", (folder.Path() / "ansi.csv").string(), "--kodierung", "cp1252"});
  EXPECT_EQ(ansi.code, 0) << ansi.err;
  const std::string ansiText = ReadFile(folder.Path() / "ansi.csv");
  // 14 bytes: "1;M", the one-byte umlaut and "ller GmbH;". In UTF-8 the umlaut takes two bytes, so
  // these 14 bytes would differ.
  EXPECT_EQ(ansiText.substr(kHeader.size(), 14), "1;M\xFCller GmbH;");
  TempProgramFolder fromAnsi;
  const ToolRun ansiBack =
      Finish(fromAnsi.Path(), Start(fromAnsi.Path(), {"import", (folder.Path() / "ansi.csv").string()}, ""), "");
  EXPECT_EQ(ansiBack.code, 0) << ansiBack.err;
  // Importing the code page 1252 export into a fresh folder gives the same address file bytes.
  EXPECT_EQ(fromAnsi.ReadDataFile("formadr.dat"), bytes);

  // The export imports into another program folder as the same addresses.
  TempProgramFolder other;
  const ToolRun again =
      Finish(other.Path(), Start(other.Path(), {"import", (folder.Path() / "out.csv").string()}, ""), "");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(other.ReadDataFile("formadr.dat"), bytes);
  // The test ends with the program folder set to this fixture's folder, after the other
  // TempProgramFolder objects were created.
  settings::SetProgramFolder(folder.Path().string());
}

TEST_F(AddressToolTest, ALargeExportImportsBackWhole) {
  // Many import parts and read blocks; texts with quotes, separators and line breaks on the way.
  std::string csv = kHeader;
  // 30000 rows, each with doubled quotes, a quoted LF in Stadt and a semicolon in Verwendung;
  // every seventh row also has a Gedruckt date.
  for (int i = 0; i < 30000; ++i) {
    const std::string n = std::to_string(i);
    csv += ";Firma " + n + ";\"Frau \"\"" + n + "\"\"\";Weg " + std::to_string(i % 211) + ";\"" + n +
           "\nStadt\";;\"R;" + n + "\";;;01.02.2020;" + (i % 7 == 0 ? "3.4.2021" : "") + "\n";
  }
  const ToolRun first = Tool({"import", Write("in.csv", csv)});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "30000 Adressen importiert: 0 ge\xC3\xA4ndert, 30000 neu, 0 unver\xC3\xA4ndert.\n");
  const std::string bytes = DataBytes();
  // 30000 × 344 = 10,320,000 bytes. Numbers run on from 1, so the last record, at 29999 × 344, has
  // Nummer 30000.
  ASSERT_EQ(bytes.size(), 30000u * 344);
  EXPECT_EQ(Int32At(bytes, 29999 * 344 + 1), 30000);
  EXPECT_EQ(bytes.substr(29999 * 344 + 9, 12), std::string("Firma 29999\0", 12));

  ASSERT_EQ(Tool({"export", (folder.Path() / "out.csv").string()}).code, 0);
  TempProgramFolder other;
  const ToolRun again =
      Finish(other.Path(), Start(other.Path(), {"import", (folder.Path() / "out.csv").string()}, ""), "");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, "30000 Adressen importiert: 0 ge\xC3\xA4ndert, 30000 neu, 0 unver\xC3\xA4ndert.\n");
  // Using EXPECT_TRUE on the comparison keeps gtest from printing two ten-megabyte strings when
  // the check fails.
  EXPECT_TRUE(other.ReadDataFile("formadr.dat") == bytes);
  // As above, the program folder is set back to this fixture's folder.
  settings::SetProgramFolder(folder.Path().string());
}

TEST_F(AddressToolTest, AnExportEditedAndImportedBackChangesOnlyTheEditedCell) {
  std::string csv = kHeader;
  // 300 rows with an empty Nummer, numbered 1 to 300 on import.
  for (int i = 1; i <= 300; ++i)
    csv += ";Firma " + std::to_string(i) + ";;Weg " + std::to_string(i) + ";Bonn;;;;;01.02.2020;\n";
  ASSERT_EQ(Tool({"import", Write("in.csv", csv)}).code, 0);
  const std::string out = (folder.Path() / "out.csv").string();
  ASSERT_EQ(Tool({"export", out}).code, 0);
  const std::string exported = ReadFile(out);
  // A spreadsheet's edit: one town, written back with CR LF line ends and without the mark.
  std::string edited = exported.substr(3);
  const size_t cell = edited.find(";Weg 150;Bonn;");
  ASSERT_NE(cell, std::string::npos);
  // ";Weg 150;Bonn;" is 14 characters, and all of them are replaced by the same frame around the
  // new town.
  edited.replace(cell, 14, ";Weg 150;K\xC3\xB6ln;");
  // Inserts a CR before each LF. Stepping by 2 moves past the new CR and its LF, so the same LF is
  // never found again.
  for (size_t at = 0; (at = edited.find('\n', at)) != std::string::npos; at += 2) edited.insert(at, 1, '\r');
  const ToolRun back = Tool({"import", Write("edited.csv", edited)});
  EXPECT_EQ(back.code, 0) << back.err;
  // The exported rows carry their numbers, so the import reports one changed, 299 unchanged and
  // none new.
  EXPECT_EQ(back.out, "300 Adressen importiert: 1 ge\xC3\xA4ndert, 0 neu, 299 unver\xC3\xA4ndert.\n");
  std::string expected = exported.substr(3);
  expected.replace(expected.find(";Weg 150;Bonn;"), 14, ";Weg 150;K\xC3\xB6ln;");
  EXPECT_EQ(Tool({"list"}).out, expected);
  // Forced new, the same file doubles the book.
  const ToolRun doubled = Tool({"import", (folder.Path() / "edited.csv").string(), "--neu"});
  EXPECT_EQ(doubled.out, "300 Adressen importiert.\n");
  EXPECT_EQ(Tool({"show", "600"}).code, 0);
}

TEST_F(AddressToolTest, SearchShowAndDelete) {
  // Three occupied records are written straight into the file, so the numbers seen by search and
  // show are known.
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "M\xFCller") + RawAddress(1, 2, 2, "STRAUB GmbH") +
                                          RawAddress(1, 3, 3, "Meier"));
  // The term is given in UTF-8 and in another case. It matches the code page 1252 name regardless
  // of case, and the hit is printed in UTF-8 in list form under the header.
  const ToolRun search = Tool({"search", "M\xC3\x9CLLER"});
  EXPECT_EQ(search.code, 0);
  EXPECT_EQ(search.out, kHeader + "1;M\xC3\xBCller;;;;;;;;;\n");
  // A lower-case part of a word finds the upper-case name. No other name holds "str", so only
  // record 2 is printed.
  EXPECT_EQ(Tool({"search", "str"}).out, kHeader + "2;STRAUB GmbH;;;;;;;;;\n");
  // Without a hit only the header is printed.
  EXPECT_EQ(Tool({"search", "nichts"}).out, kHeader);
  // A term holding a letter the code page cannot store is a usage error: exit 2, with the search
  // term named in the message.
  const ToolRun notStorable = Tool({"search", "\xC5\x81"});
  EXPECT_EQ(notStorable.code, 2);
  EXPECT_NE(notStorable.err.find("Suchbegriff"), std::string::npos);

  EXPECT_EQ(Tool({"show", "3"}).out, kHeader + "3;Meier;;;;;;;;;\n");
  const struct {
    const char* arg;
    int code;
  } shows[] = {{"4", 1}, {"0", 1}, {"-1", 1}, {"abc", 2}, {"3x", 2}, {"", 2}};
  for (const auto& s : shows) {
    const ToolRun run = Tool({"show", s.arg});
    EXPECT_EQ(run.code, s.code) << s.arg;
    EXPECT_EQ(run.out, "") << s.arg;
    EXPECT_NE(run.err, "") << s.arg;
  }
  const std::string before = DataBytes();
  // Deletes of records that do not exist fail with 1 and leave the file byte for byte.
  EXPECT_EQ(Tool({"delete", "4"}).code, 1);
  EXPECT_EQ(Tool({"delete", "-1"}).code, 1);
  EXPECT_EQ(DataBytes(), before);
  const ToolRun deleted = Tool({"delete", "2"});
  EXPECT_EQ(deleted.code, 0);
  EXPECT_EQ(deleted.out, "Adresse 2 gel\xC3\xB6scht.\n");
  std::string expected = before;
  // Byte 344 is the first byte of the second record.
  expected[344] = 0;  // only the flag changes
  EXPECT_EQ(DataBytes(), expected);
  // After the delete, record 2 counts as absent both for show and for a second delete.
  EXPECT_EQ(Tool({"show", "2"}).code, 1);
  EXPECT_EQ(Tool({"delete", "2"}).code, 1);
}

TEST_F(AddressToolTest, ExportNeverOverwritesAFileItReads) {
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "Meier"));
  folder.WriteDataFile("data.ini", "[GLOBAL]\r\nName=Laden\r\n");
  // The hard link is the address file under a name outside the data folder, and the symlink points
  // at data.ini. Both must be refused even though their paths look like ordinary CSV names.
  std::filesystem::create_hard_link(folder.DataFile("formadr.dat"), folder.Path() / "zweiter-name.csv");
  std::filesystem::create_symlink(folder.DataFile("data.ini"), folder.Path() / "verweis.csv");
  const std::string addresses = DataBytes(), ini = folder.ReadDataFile("data.ini");
  // Nor into the data folder, existing or not: a stray import marker would stop every store.
  for (const std::string target : {"daten/formadr.dat", "./daten/../daten/formadr.dat", "zweiter-name.csv",
                                   "daten/data.ini", "verweis.csv", "daten/formadr.dat.import", "daten/kopie.csv"}) {
    // Every target exits 2 with the note that nothing was exported. This includes a path through
    // ".." and names not yet present in the data folder.
    const ToolRun run = Tool({"export", target});
    EXPECT_EQ(run.code, 2) << target;
    EXPECT_NE(run.err.find("Es wurde nichts exportiert."), std::string::npos) << run.err;
  }
  EXPECT_EQ(DataBytes(), addresses);
  EXPECT_EQ(folder.ReadDataFile("data.ini"), ini);
  // No temporary or marker file may remain in the data folder after the refused exports.
  EXPECT_EQ(std::set<std::string>({"data.ini", "formadr.dat"}), [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path() / "daten"))
      names.insert(e.path().filename());
    return names;
  }());
  EXPECT_EQ(Tool({"list"}).code, 0);
  // A plain name in the program folder still exports after all the refusals.
  EXPECT_EQ(Tool({"export", "kopie.csv"}).code, 0);
}

// The export is written through the one output routine: a temporary of its own (never a name
// someone else may hold), and a clear reason where the name itself cannot be.
TEST_F(AddressToolTest, ExportLeavesOtherFilesAloneAndNamesWhyANameCannotBeWritten) {
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "Meier"));
  // The longest name accepted in this test.
  const std::string longest = std::string(248, 'e') + ".csv";  // 252 characters
  // 252 + 4 = 256 characters, one more than the 255 a file name may have, so the export must
  // refuse it with a reason.
  const std::string tooLong = std::string(252, 'z') + ".csv";
  const struct {
    std::string name;
    int code;
    std::string message;
  } cases[] = {
      {"ausgabe.csv", 0, "1 Adresse nach ausgabe.csv exportiert.\n"},
      {longest, 0, "1 Adresse nach " + longest + " exportiert.\n"},
      {tooLong, 1,
       "Die Ausgabedatei kann nicht geschrieben werden: " + tooLong +
           ". Der Name ist zu lang. Es wurde nichts exportiert.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    // The tool runs under the shell's process number (exec), so the file planted beside the
    // target has the name an export of that process once used for its temporary.
    const std::string cmd =
        "cd '" + folder.Path().string() +
        "' && sh -c 'printf fremd 2>/dev/null >\"$0.tmp$$\"; exec \"$1\" export \"$0\" >out 2>err' '" + c.name + "' '" +
        kToolPath + "'";
    // Inside sh -c, $0 is the target name and $1 the tool path. $$ is the shell's process number,
    // which exec hands on to the tool. printf's errors are dropped when the planted name is too
    // long to create.
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(c.code, WEXITSTATUS(status));
    // The success text is read from out, a failure's reason from err.
    EXPECT_EQ(c.message, ReadFile(folder.Path() / (c.code == 0 ? "out" : "err")));
    std::vector<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = e.path().filename();
      // Collects every entry whose name begins with the target's name but is not the target
      // itself, that is the planted file and anything the export left behind; each must still hold
      // "fremd".
      if (name.rfind(c.name, 0) == 0 && name != c.name) {
        beside.push_back(name);
        EXPECT_EQ("fremd", ReadFile(e.path())) << name;
      }
    }
    // The planted file survives wherever its own name fits the file system.
    EXPECT_EQ(c.name.size() + 4 + 6 <= 255 ? 1u : 0u, beside.size());
    std::error_code ec;
    // The target exists only after a successful export.
    EXPECT_EQ(c.code == 0, std::filesystem::exists(folder.Path() / c.name, ec));
    if (c.code == 0) {
      // The written file begins with the three-byte mark and the header.
      EXPECT_EQ("\xEF\xBB\xBF" + kHeader, ReadFile(folder.Path() / c.name).substr(0, kHeader.size() + 3));
    }
  }
}

TEST_F(AddressToolTest, BadImportStopsBeforeAnythingIsWritten) {
  // One existing record; every refused import below must leave its bytes untouched.
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "vorher"));
  const std::string before = DataBytes();
  // A valid row, so that the faulty one lands on a later line.
  const std::string good = "0;Gut;;;;;;;;;\n";
  const struct {
    std::string content, message;
  } cases[] = {
      {kHeader + good + "0;Zu;wenig\n", "Zeile 3: 3 Felder statt 11."},
      {kHeader + good + "0;a;b;c;d;e;f;g;h;i;j;k\n", "Zeile 3: 12 Felder statt 11."},
      {kHeader + "0;" + std::string(40, 'x') + ";;;;;;;;;\n",
       "Zeile 2, Feld Name: Der Text ist l\xC3\xA4nger als 39 Zeichen."},
      // Every text keeps room for its terminator, as the address file and the server hold it.
      {kHeader + "0;;" + std::string(40, 'x') + ";;;;;;;;\n",
       "Zeile 2, Feld Name2: Der Text ist l\xC3\xA4nger als 39 Zeichen."},
      {kHeader + "0;;;;;" + std::string(30, 'x') + ";;;;;\n",
       "Zeile 2, Feld Land: Der Text ist l\xC3\xA4nger als 29 Zeichen."},
      {kHeader + "0;;;;;;;" + std::string(28, 'x') + ";;;\n",
       "Zeile 2, Feld Verwendung2: Der Text ist l\xC3\xA4nger als 27 Zeichen."},
      {kHeader + "0;;;;;;;;" + std::string(20, '1') + ";;\n",
       "Zeile 2, Feld Einlieferungsdatum: Der Text ist l\xC3\xA4nger als 19 Zeichen."},
      {kHeader + good + good + "0;;;;\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0;;;;;;\n",  // Москва
       "Zeile 4, Feld Stadt: Das Zeichen U+041C kann nicht gespeichert werden (nicht in Codepage 1252)."},
      {kHeader + "0;;;\x81;;;;;;;\n", "Zeile 2, Feld Strasse: Das Byte 0x81 ist weder UTF-8 noch"},
      {kHeader + std::string("0;;a\0b;;;;;;;;\n", 15), "Zeile 2, Feld Name2: Der Text enth\xC3\xA4lt ein Zeichen"},
      {kHeader + good + "0;;;;;;;;;gestern;\n", "Zeile 3, Feld Angelegt: Das Datum kann nicht gelesen werden"},
      {kHeader + "0;;;;;;;;;;31.13.2015\n", "Zeile 2, Feld Gedruckt: Das Datum 31.13.2015 gibt es nicht."},
      {kHeader + "0;\"a\nb\";;;;;;;;;\n0;;;;;;;;;;x\n", "Zeile 4, Feld Gedruckt:"},
      {kHeader + "0;\"offen;;;;;;;;;\n", "Zeile 2: Ein Anf\xC3\xBChrungszeichen wird nicht geschlossen."},
      {kHeader + "0;\"a\"b;;;;;;;;;\n",
       "Zeile 2: Nach einem schlie\xC3\x9F"
       "enden Anf\xC3\xBChrungszeichen"},
      {"Nummer;Name\n" + good, "Zeile 1: Die erste Zeile muss die Kopfzeile sein"},
      {good, "Zeile 1: Die erste Zeile muss die Kopfzeile sein"},
      {"", "Zeile 1: Die erste Zeile muss die Kopfzeile sein"},
      {std::string(100000, ';'), "Zeile 1: Die erste Zeile muss die Kopfzeile sein"},
  };
  // stderr must begin with the case's message and also say that nothing was imported, while stdout
  // stays empty.
  for (const auto& c : cases) {
    const ToolRun run = Tool({"import", Write("bad.csv", c.content)});
    EXPECT_EQ(run.code, 2) << c.message;
    EXPECT_EQ(run.err.find(c.message), 0u) << run.err;
    EXPECT_NE(run.err.find("Es wurde nichts importiert."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(DataBytes(), before) << c.message;
  }
  // A file that cannot be read is exit 1, not the 2 of a refused content.
  const ToolRun missing = Tool({"import", (folder.Path() / "fehlt.csv").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("kann nicht gelesen werden"), std::string::npos);
  // Widths are inclusive of the limits: 39 characters fit, umlauts count as one.
  const ToolRun fits = Tool({"import", Write("ok.csv", kHeader + "0;" + std::string(38, 'x') + "\xC3\xA4;;;;;;;;;\n")});
  EXPECT_EQ(fits.code, 0) << fits.err;
}

TEST_F(AddressToolTest, ImportReplacesLettersTheCodePageLacksAndSaysWhich) {
  // Letters outside the code page do not refuse the import: they are replaced, and the run exits
  // 0.
  const ToolRun run =
      Tool({"import", Write("polen.csv", kHeader + "0;\xC5\x81ukasz Wi\xC5\x9Bniewski;;;\xC5\x81\xC3\xB3"
                                                   "d\xC5\xBA;;;;;;\n")});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("1 Adresse importiert: 0 ge\xC3\xA4ndert, 1 neu, 0 unver\xC3\xA4ndert."), std::string::npos)
      << run.out;
  // The report names each replaced letter together with the letter stored in its place.
  EXPECT_NE(run.out.find("ersetzt: \xC5\x81 \xE2\x86\x92 L, \xC5\x9B \xE2\x86\x92 s, \xC5\xBA \xE2\x86\x92 z."),
            std::string::npos)
      << run.out;
  const ToolRun list = Tool({"list"});
  EXPECT_NE(list.out.find("Lukasz Wisniewski"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("L\xC3\xB3"
                          "dz"),
            std::string::npos)
      << list.out;  // ó is in the code page
}

// How the import reads line ends: a file with LF lines never splits a row at a lone CR, a file of
// lone CRs ends its lines with them, and a row far longer than any address is refused unread.
TEST(AddressCsvTest, LineEndsAndOverlongRows) {
  // The header without its LF, so that files with CR line ends can be built.
  const std::string header = kHeader.substr(0, kHeader.size() - 1);
  const struct {
    std::string content;
    size_t records;
    std::string message;  // the start of the message (code page 1252) when refused
  } cases[] = {
      {kHeader + "0;a\rb;;;;;;;;;\n", 0,
       "Zeile 2: Die Zeile enth\xE4lt ein einzelnes Wagenr\xFC"
       "cklaufzeichen (CR)"},
      {kHeader + "0;\"a\rb\";;;;;;;;;\n0;;;;;;;;;;x\n", 0, "Zeile 3, Feld Gedruckt:"},
      {kHeader + "0;\"a\rb\";;;;;;;;;\r\n", 1, ""},
      {header + "\r0;a;;;;;;;;;\r\r0;b;;;;;;;;;\r", 2, ""},
      {header + "\r0;\"a\rb\";;;;;;;;;\r0;;;;;;;;;;x", 0, "Zeile 4, Feld Gedruckt:"},
      {kHeader + "0;;;;;;;;;;\n0;" + std::string(70000, 'x') + ";;;;;;;;;\n", 0, "Zeile 3: Die Zeile ist zu lang."},
  };
  TempProgramFolder folder;
  const std::string path = (folder.Path() / "in.csv").string();
  for (const auto& c : cases) {
    std::vector<store::Address> records;
    std::string error;
    // Parses the whole content in memory; records receives what was read.
    const bool read = store::AddressesFromCsv(c.content, records, error);
    EXPECT_EQ(read, c.message.empty()) << c.content.substr(0, 200) << ": " << error;
    EXPECT_EQ(records.size(), c.records) << c.content.substr(0, 200);
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.content.substr(0, 200);
    // The same from a file, read a piece at a time.
    std::ofstream(path, std::ios::binary) << c.content;
    // CsvAddressFile reads from disk a piece at a time. Its Check must reach the same verdict, the
    // same count and the exact error text of the in-memory parse.
    store::CsvAddressFile file(path);
    std::string fileError;
    const auto status = file.Check(fileError);
    EXPECT_EQ(status == store::CsvAddressFile::Status::kChecked, c.message.empty()) << fileError;
    EXPECT_EQ(file.Count(), c.records);
    EXPECT_EQ(fileError, error);
  }
}

TEST(AddressCsvTest, EncodingsAreDecidedForTheWholeFile) {
  // The same row once in UTF-8 and, below, in code page 1252.
  const std::string row =
      "0;K\xC3\xBChne;;Schlo\xC3\x9F"
      "allee 3;;;;;;;\n";
  const std::string ansiRow =
      "0;K\xFChne;;Schlo\xDF"
      "allee 3;;;;;;;\n";
  // The encoding holds for the whole file. A file in code page 1252 may not switch to UTF-8 later,
  // a byte order mark forbids code page 1252 rows, a byte that fits neither encoding is refused,
  // and a UTF-16 mark refuses the file.
  const struct {
    std::string content;
    std::string message;  // empty: read, as "Kühne", "Schloßallee 3"
  } cases[] = {
      {kHeader + row, ""},
      {"\xEF\xBB\xBF" + kHeader + row, ""},
      {kHeader + ansiRow, ""},
      {kHeader + ansiRow + ansiRow, ""},
      {kHeader + ansiRow + row, "Zeile 3: Die Zeile ist in UTF-8 geschrieben, Zeile 2 aber in Codepage 1252 (ANSI)."},
      {"\xEF\xBB\xBF" + kHeader + ansiRow, "Zeile 2: Die Zeile ist kein g\xFCltiges UTF-8, obwohl"},
      {kHeader + "0;K\xFChne\x81;;;;;;;;;\n",
       "Zeile 2, Feld Name: Das Byte 0x81 ist weder UTF-8 noch ein Zeichen der Codepage 1252 (ANSI)."},
      {std::string("\xFF\xFEN\0u\0", 6), "Die Datei ist in UTF-16 gespeichert."},
  };
  TempProgramFolder folder;
  const std::string path = (folder.Path() / "in.csv").string();
  for (const auto& c : cases) {
    std::vector<store::Address> records;
    std::string error;
    const bool read = store::AddressesFromCsv(c.content, records, error);
    EXPECT_EQ(read, c.message.empty()) << c.content << ": " << error;
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.content;
    if (read) {
      ASSERT_GE(records.size(), 1u);
      // Records hold code page 1252 bytes whichever encoding the file used.
      EXPECT_EQ(records[0].Name, "K\xFChne");
      EXPECT_EQ(records[0].Strasse,
                "Schlo\xDF"
                "allee 3");
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.content;
    store::CsvAddressFile file(path);
    std::string fileError;
    EXPECT_EQ(file.Check(fileError) == store::CsvAddressFile::Status::kChecked, c.message.empty()) << fileError;
    EXPECT_EQ(fileError, error);
  }
}

TEST(AddressCsvTest, AFileChangedBetweenCheckAndImportIsRefused) {
  TempProgramFolder folder;
  const std::string path = (folder.Path() / "in.csv").string();
  // Two valid rows, written and checked before each change.
  const std::string rows = kHeader + ";a;;;;;;;;;\n;b;;;;;;;;;\n";
  const struct {
    std::string now;
    std::string message;
  } cases[] = {
      {rows, ""},
      {rows + ";c;;;;;;;;;\n", " wurde w\xE4hrend des Imports ge\xE4ndert."},
      {kHeader + ";a;;;;;;;;;\n", " wurde w\xE4hrend des Imports ge\xE4ndert."},
      {kHeader + ";a;;;;;;;;;\n;b;;;;;;;;x;\n", " wurde w\xE4hrend des Imports ge\xE4ndert. Zeile 3, Feld Angelegt:"},
  };
  for (const auto& c : cases) {
    // Every case starts from the same two rows, so Check passes and counts 2.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << rows;
    store::CsvAddressFile file(path);
    std::string error;
    ASSERT_EQ(file.Check(error), store::CsvAddressFile::Status::kChecked) << error;
    ASSERT_EQ(file.Count(), 2u);
    // The file is replaced after Check and before any Next: unchanged, with one row more, with one
    // row less, or with a row altered to hold a bad date.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.now;
    std::vector<store::Address> part;
    size_t given = 0;
    bool ok = true;
    while (ok && (ok = file.Next(1, part, error)) && !part.empty()) given += part.size();
    EXPECT_EQ(ok, c.message.empty()) << c.now;
    if (c.message.empty()) {
      EXPECT_EQ(given, 2u);
    } else {
      // The row's own fault, if any, follows.
      EXPECT_EQ(error.substr(0, ("Die Datei " + path + c.message).size()), "Die Datei " + path + c.message);
    }
  }
}

TEST_F(AddressToolTest, UsageErrorsNameTheCommandsFormOrPointToTheHelp) {
  // Every usage message ends with this pointer to the help.
  const std::string hint = " (die Befehle nennt borvenda-adressen --help)\n";
  const struct {
    std::vector<std::string> args;
    std::string err;  // empty: the whole overview
  } cases[] = {
      {{}, ""},
      {{"liste"}, "Unbekannter Befehl: liste" + hint},
      {{"--repair"}, "Unbekannter Befehl: --repair" + hint},
      {{"search"}, "Aufruf: borvenda-adressen search BEGRIFF" + hint},
      {{"show"}, "Aufruf: borvenda-adressen show NUMMER" + hint},
      {{"show", "1", "2"}, "Aufruf: borvenda-adressen show NUMMER" + hint},
      {{"delete"}, "Aufruf: borvenda-adressen delete NUMMER" + hint},
      {{"export"}, "Aufruf: borvenda-adressen export DATEI [--kodierung utf8|--kodierung cp1252]" + hint},
      {{"export", "a.csv", "--kodierung", "latin1"},
       "Aufruf: borvenda-adressen export DATEI [--kodierung utf8|--kodierung cp1252]" + hint},
      {{"import"}, "Aufruf: borvenda-adressen import DATEI [--neu]" + hint},
      {{"import", "a.csv", "--alle"}, "Aufruf: borvenda-adressen import DATEI [--neu]" + hint},
      {{"list", "x"}, "Aufruf: borvenda-adressen list" + hint},
      {{"check", "--reapir"}, "Aufruf: borvenda-adressen check oder borvenda-adressen check --repair" + hint},
      {{"--help", "x"}, "Aufruf: borvenda-adressen --help" + hint},
  };
  // The overview that --help prints on stdout; with no arguments the same text goes to stderr with
  // exit 2.
  const std::string overview = Tool({"--help"}).out;
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err.empty() ? overview : c.err);
  }
  // None of the usage errors creates the address file.
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("formadr.dat")));
}

// The overview lists every command, each with its one line, and the help spellings all give it.
TEST_F(AddressToolTest, HelpListsEveryCommandOnOneLine) {
  const ToolRun help = Tool({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Aufruf: borvenda-adressen BEFEHL [ARGUMENT]\n", 0), 0u) << help.out;
  for (const char* command : {"list", "search BEGRIFF", "show NUMMER", "delete NUMMER", "export DATEI", "import DATEI",
                              "migrate", "check", "check --repair", "--help"}) {
    // Each command sits on its own line, indented by two spaces and followed by a space.
    const std::string line = std::string("\n  ") + command + " ";
    const size_t at = help.out.find(line);
    ASSERT_NE(at, std::string::npos) << command << "\n" << help.out;
    // A description follows on the same line.
    const size_t end = help.out.find('\n', at + 1);
    // More than ten characters after the command show that its description is on the same line.
    EXPECT_GT(end - at, line.size() + 10) << command;
  }
  // "-h" and "help" give the same text as --help and exit 0.
  for (const char* spelling : {"-h", "help"}) {
    const ToolRun run = Tool({spelling});
    EXPECT_EQ(run.code, 0) << spelling;
    EXPECT_EQ(run.out, help.out) << spelling;
  }
}

TEST_F(AddressToolTest, CheckReportsWithoutChangingAnything) {
  // Without an address file, check reports it as absent, exits 0 and does not create it.
  ToolRun run = Tool({"check"});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("nicht vorhanden"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("formadr.dat")));

  // One occupied and one free record.
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1) + RawAddress(0, 2, 2));
  run = Tool({"check"});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("Datens\xC3\xA4tze: 2\nBelegt: 1\nFrei: 1\nAu\xC3\x9F"
                         "erhalb des Wertebereichs: 0\n"),
            std::string::npos)
      << run.out;

  // Three records and one stray byte: 3 × 344 + 1 = 1033 bytes. The records at index 1 and 2 are
  // reported as out of range, and check exits 1.
  const std::string broken = RawAddress(1, 1, 1) + RawAddress(2, 2, 2) + RawAddress(1, 3, 5000000) + "\x01";
  folder.WriteDataFile("formadr.dat", broken);
  run = Tool({"check"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("L\xC3\xA4nge: 1033 Bytes\nDatens\xC3\xA4tze: 4\nBelegt: 3\nFrei: 1\n"
                         "Au\xC3\x9F"
                         "erhalb des Wertebereichs: 2\n"
                         "  Datensatz 1 (Nummer 2, Belegt 2)\n  Datensatz 2 (Nummer 3, Belegt 1)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("kein Vielfaches von 344 Bytes: der letzte Datensatz ist 1 Bytes lang."), std::string::npos);
  // check leaves even a broken file byte for byte.
  EXPECT_EQ(DataBytes(), broken);
}

TEST_F(AddressToolTest, ConcurrentImportsNeverShareAPlaceOrANumber) {
  // Four imports of 250 rows run at the same time, each with its own input file and tag.
  constexpr int kRuns = 4, kRows = 250;
  std::vector<pid_t> pids;
  for (int r = 0; r < kRuns; ++r) {
    std::string csv = kHeader;
    for (int i = 0; i < kRows; ++i) csv += "0;lauf" + std::to_string(r) + "-" + std::to_string(i) + ";;;;;;;;;\n";
    const std::string path = Write("in" + std::to_string(r) + ".csv", csv);
    pids.push_back(Start(folder.Path(), {"import", path}, std::to_string(r)));
  }
  for (int r = 0; r < kRuns; ++r) {
    const ToolRun run = Finish(folder.Path(), pids[r], std::to_string(r));
    EXPECT_EQ(run.code, 0) << run.err;
  }
  // Reads the result back through the address file class rather than through the tool.
  auto file = MakeAddressFile();
  EXPECT_EQ(file->GetCount(), static_cast<uint32_t>(kRuns * kRows));
  std::set<int32_t> nummern, externs;
  std::set<std::string> names;
  CAddressRecord rec;
  while (file->Iterate(rec, false)) {
    nummern.insert(rec.Nummer);
    externs.insert(rec.Extern);
    names.insert(rec.GetName());
  }
  // 1000 records, each with its own Nummer, Extern and name, so no two runs took the same place or
  // number.
  EXPECT_EQ(nummern.size(), kRuns * kRows + 0u);
  EXPECT_EQ(externs.size(), kRuns * kRows + 0u);
  EXPECT_EQ(names.size(), kRuns * kRows + 0u);
  // The highest Nummer equals the count, 4 × 250 = 1000.
  EXPECT_EQ(*nummern.rbegin(), kRuns * kRows);
}

}  // namespace
