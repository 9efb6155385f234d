/*
 * Checks how an entry text file fills a FormEntry. ApplyEntryText takes key=value lines into a few
 * fields, ImportEntryFile reads a file and applies it, and ReadEntryFile also reports the read
 * status, the letters it replaced and any reason for refusing the file. TypedEntry gives an entry
 * with every field set, so a field the file does not touch still shows its earlier value. A
 * refused or unreadable file leaves the entry and its imported flag as they were.
 */
#include "form/entry_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "tests/unit/settings/temp_program_folder.h"
#include "text/cp1252_literal.h"

namespace {

// An entry the user had already typed into, so untouched fields are visible.
FormEntry TypedEntry() {
  FormEntry entry;
  entry.name = "alt name";
  entry.name2 = "alt name2";
  entry.strasse = "alt strasse";
  entry.stadt = "alt stadt";
  entry.land = "Schweiz";
  entry.verwendung = "alt verwendung";
  entry.verwendung2 = "alt verwendung2";
  entry.datum = "01.02.2005";
  entry.betrag = 777;
  entry.formKind = Auslandsbeleg;
  entry.loadedNumber = 12;
  entry.lastNummer = 13;
  return entry;
}

// Keys match in any letter case. Only name, name2, strasse, stadt, verwendung, verwendung2 and
// betrag are taken. Land, datum and formKind in the text keep their typed values, as do
// loadedNumber and lastNummer.
TEST(EntryFile, KeysValuesAndWhatStaysUntouched) {
  FormEntry entry = TypedEntry();
  ApplyEntryText(
      "name=Muster GmbH\nbetrag=1500\nSTADT=Musterstadt\nverwendung=Rechnung=Nr\nland=Polen\n"
      "datum=24.12.2005\nformKind=3\nNaMe2=Eva\nstrasse=Weg 1\nVerwendung2=Kunde 9",
      entry);
  EXPECT_EQ(entry.name, "Muster GmbH");
  EXPECT_EQ(entry.name2, "Eva");
  EXPECT_EQ(entry.strasse, "Weg 1");
  EXPECT_EQ(entry.stadt, "Musterstadt");
  EXPECT_EQ(entry.verwendung, "Rechnung");  // a value ends before the next "="
  EXPECT_EQ(entry.verwendung2, "Kunde 9");  // last line without a line end
  EXPECT_EQ(entry.betrag, 1500);
  EXPECT_TRUE(entry.imported);
  EXPECT_EQ(entry.land, "Schweiz");
  EXPECT_EQ(entry.datum, "01.02.2005");
  EXPECT_EQ(entry.formKind, Auslandsbeleg);
  EXPECT_EQ(entry.loadedNumber, 12);
  EXPECT_EQ(entry.lastNummer, 13);
}

TEST(EntryFile, LineRules) {
  struct Case {
    std::string content;
    // Reads the field under test as a string, so one table covers both text and amount fields.
    std::function<std::string(const FormEntry&)> field;
    std::string expected;
  };
  const auto name = [](const FormEntry& e) { return e.name; };
  const auto verwendung = [](const FormEntry& e) { return e.verwendung; };
  const auto betrag = [](const FormEntry& e) { return std::to_string(e.betrag); };
  // Later lines win and values keep their blanks. Only one "\r" before "\n" is dropped, and a lone
  // "\r" does not end a line. A NUL ends its line's text, so a line that starts with NUL sets
  // nothing. betrag takes the leading whole digits after blanks, so "15,00" is 15 cents and text
  // gives 0.
  const Case cases[] = {
      {"name=erst\nname=zweit\n", name, "zweit"},
      {"name=  mit Blanks  \n", name, "  mit Blanks  "},
      {" name=x\n", name, "alt name"},  // the key is not trimmed either
      {"name\n", name, ""},             // no "=": the missing value is empty
      {"name=\n", name, ""},
      {"name=x\r\n", name, "x"},
      {"name=x\r\r\n", name, "x\r"},  // only the "\r" of the line end goes
      {"name=x\rstadt=y\n", name, "x\rstadt"},
      {"name=\xC4rger & Co\n", name, "\xC4rger & Co"},
      {"NAME=gro\xDF\n", name, "gro\xDF"},
      {"name2=b\n", name, "alt name"},
      {"verwendung2=b\n", verwendung, "alt verwendung"},
      {"verwendung=a\nverwendung2=b\n", verwendung, "a"},
      {std::string("name=ab\0cd\n", 11), name, "ab"},  // a NUL ends the line's text
      {std::string("\0name=x\n", 8), name, "alt name"},
      {"name=" + std::string(100000, 'x'), name, std::string(100000, 'x')},
      {"name=a" + std::string(300, '='), name, "a"},
      {"betrag=15,00\n", betrag, "15"},  // whole cents: a decimal comma ends the number
      {"betrag=-500\n", betrag, "-500"},
      {"betrag=abc\n", betrag, "0"},
      {"betrag=\n", betrag, "0"},
      {"betrag= 42 EUR\n", betrag, "42"},
      {"betrag=99999999999\n", betrag, std::to_string(std::numeric_limits<Cents>::max())},
      {"", name, "alt name"},
      {"\n\n\r\n=\n==\n", name, "alt name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 40));
    FormEntry entry = TypedEntry();
    ApplyEntryText(c.content, entry);
    EXPECT_EQ(c.field(entry), c.expected);
    // imported is set even when no line changed a field, as for empty content.
    EXPECT_TRUE(entry.imported);
  }
}

TEST(EntryFile, ReadsAFileWrittenOnWindows) {
  FormEntry entry = TypedEntry();
  ASSERT_TRUE(ImportEntryFile(BORVENDA_TEST_DATA "/form/entry_windows_crlf.txt", entry));
  EXPECT_EQ(entry.name, "M\xFCller & S\xF6hne GmbH");
  EXPECT_EQ(entry.name2, "z. Hd. Frau Beispiel");
  EXPECT_EQ(entry.strasse,
            "Hauptstra\xDF"
            "e 5");
  EXPECT_EQ(entry.stadt, "12345 Musterstadt");
  EXPECT_EQ(entry.verwendung, "Rechnung 2005-17");
  EXPECT_EQ(entry.verwendung2, "Kunde 4711");
  EXPECT_EQ(entry.betrag, 2499);
  // The typed land stays, since the file cannot set it.
  EXPECT_EQ(entry.land, "Schweiz");
  EXPECT_TRUE(entry.imported);
}

TEST(EntryFile, UnreadableFileChangesNothing) {
  TempProgramFolder folder;
  // A missing file, a folder and an empty path all fail to read.
  for (const std::string& path : {(folder.Path() / "fehlt.txt").string(), folder.Path().string(), std::string()}) {
    SCOPED_TRACE(path);
    FormEntry entry = TypedEntry();
    EXPECT_FALSE(ImportEntryFile(path, entry));
    EXPECT_EQ(entry.name, "alt name");
    EXPECT_EQ(entry.betrag, 777);
    EXPECT_FALSE(entry.imported);
  }
}

TEST(EntryFile, BinaryJunkFile) {
  TempProgramFolder folder;
  std::string junk;
  // 37 is odd, so each run of 256 values of i yields every byte value once, NUL and line ends
  // included.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) & 0xFF);
  // The NUL right after Ort ends that value, so the byte after it does not reach stadt.
  junk += std::string("\nstadt=Ort\0\xFF\n", 13);
  folder.WriteDataFile("junk.txt", junk);
  FormEntry entry = TypedEntry();
  // Despite the junk the file is taken, and its one readable stadt line is applied.
  ASSERT_TRUE(ImportEntryFile(folder.DataFile("junk.txt").string(), entry));
  EXPECT_EQ(entry.stadt, "Ort");
  EXPECT_TRUE(entry.imported);
}

// Every file takes the encoding decision of the order lists; UTF-8 letters the code page lacks
// become their nearest letters.
TEST(EntryFile, EncodingIsDecidedAsForOrderListsAndLettersAreReplaced) {
  using namespace text::literals;
  TempProgramFolder folder;
  const struct {
    std::string content;
    const char* name;  // code page 1252; nullptr: refused
    const char* replacedOrProblem;
  } cases[] = {
      {"\xEF\xBB\xBFname=Łukasz Wiśniewski\r\nstadt=Łódź\r\n", "Lukasz Wisniewski", "Ł → L, ś → s, ź → z"},
      {"name=Müller\n", "M\xFCller", ""},     // UTF-8 without a byte-order mark
      {"name=M\xFCller\n", "M\xFCller", ""},  // code page 1252, as Windows wrote it
      {"\xEF\xBB\xBFname=Gro\xDF\n", nullptr,
       "Zeile 1 ist kein gültiges UTF-8, obwohl die Datei mit der UTF-8-Kennung"},
      {"name=Müller\nstadt=K\xF6ln\n", nullptr,
       "Zeile 2 ist in Codepage 1252 (ANSI) geschrieben, Zeile 1 aber in UTF-8."},
      {"\xFF\xFEn\0a\0", nullptr, "Die Datei ist in UTF-16 gespeichert."},
      {"name=Anna\nstadt=Москва\n", nullptr, "Zeile 2: Das Zeichen „М“ (U+041C) lässt sich nicht drucken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    folder.WriteDataFile("eintrag.txt", c.content);
    FormEntry entry = TypedEntry();
    EntryFileRead read;
    const bool ok = ReadEntryFile(folder.DataFile("eintrag.txt").string(), entry, read);
    // kRead holds even for a refused file: the file was read, its content was turned down, and
    // problem says why.
    EXPECT_EQ(read.status, settings::ReadStatus::kRead);
    EXPECT_EQ(ok, c.name != nullptr);
    if (ok) {
      EXPECT_EQ(entry.name, c.name);
      EXPECT_EQ(read.replaced.Describe(), c.replacedOrProblem);
      EXPECT_TRUE(read.problem.empty());
    } else {
      // Only the start of each message is compared, so the rest of the message may carry more
      // detail.
      EXPECT_TRUE(read.problem.starts_with(c.replacedOrProblem)) << read.problem;
      EXPECT_EQ(entry.name, "alt name");  // nothing taken
      EXPECT_FALSE(entry.imported);
    }
  }
  folder.WriteDataFile("eintrag.txt", "\xEF\xBB\xBFname=Łukasz Wiśniewski\r\nstadt=Łódź\r\n");
  FormEntry entry = TypedEntry();
  ASSERT_TRUE(ImportEntryFile(folder.DataFile("eintrag.txt").string(), entry));
  // ImportEntryFile applies the same replacement: the letter the code page has stays, and the
  // others become their plain letters.
  EXPECT_EQ(entry.stadt, "Lódz"_cp);
}

}  // namespace
