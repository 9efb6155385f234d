// borvenda-adressen as a careless or hostile user runs it: races, a full disk, hostile files,
// broken records. After every case the address file is either unchanged or holds exactly the
// rows that were committed.
#include <fcntl.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "store/file/record_file.h"
#include "tests/unit/store/store_test_util.h"
#include "tests/unit/store/tool_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every process of a sanitized build runs several times slower: fewer rounds there keep the
// suite's time in bounds, the full count runs in the normal build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 5;
#else
constexpr int kSlowdown = 1;
#endif

const std::string kHeader =
    "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt\n";

uint32_t Packed(int day, int month, int year) { return static_cast<uint32_t>(year) << 16 | month << 8 | day; }

// An occupied address record with dates and one more text.
std::string Address(int32_t nummer, const std::string& name, uint32_t angelegt = 0, uint32_t gedruckt = 0) {
  std::string bytes = RawAddress(1, nummer, nummer, name);
  std::memcpy(&bytes[53], &angelegt, 4);
  std::memcpy(&bytes[233], &gedruckt, 4);
  return bytes;
}

void Put(std::string& bytes, size_t offset, const std::string& text) { bytes.replace(offset, text.size(), text); }

// The occupied records of a file's bytes: Nummer -> first line.
std::multimap<int32_t, std::string> Occupied(const std::string& bytes) {
  std::multimap<int32_t, std::string> out;
  for (size_t at = 0; at + 344 <= bytes.size(); at += 344) {
    if (bytes[at] != 1) continue;
    out.emplace(Int32At(bytes, at + 1), std::string(bytes.c_str() + at + 9, strnlen(bytes.c_str() + at + 9, 40)));
  }
  return out;
}

std::string Csv(const std::string& prefix, int rows) {
  std::string csv = kHeader;
  for (int i = 0; i < rows; ++i) csv += ";" + prefix + std::to_string(i) + ";;;;;;;;;\n";
  return csv;
}

// A small tmpfs over a folder, for a full disk; only as root.
class SmallDisk {
 public:
  SmallDisk(const fs::path& where, const char* size) : where_(where) {
    mounted_ = geteuid() == 0 && mount("tmpfs", where.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  // Fills what is left with a file, byte by byte at the end.
  void Fill() const {
    const int fd = open((where_ / "fuellung").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, "x", 1) > 0) {
    }
    close(fd);
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

class AddressToolHardeningTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  ToolRun Tool(const std::vector<std::string>& args, std::chrono::seconds limit = 60s) {
    return FinishTool(folder.Path(), StartTool(folder.Path(), args, ""), "", limit);
  }
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(folder.Path() / name, std::ios::binary) << content;
    return (folder.Path() / name).string();
  }
  std::string DataBytes() { return folder.ReadDataFile("formadr.dat"); }
  std::string Path(const std::string& name) { return (folder.Path() / name).string(); }
};

TEST_F(AddressToolHardeningTest, NumbersHeldByARecordAreNeverGivenOutAgain) {
  folder.WriteDataFile("formadr.dat", Address(29999999, "alt") + RawAddress(0, 40000000, 2, "geloescht"));
  const ToolRun import = Tool({"import", Write("neu.csv", Csv("neu", 3))});
  ASSERT_EQ(import.code, 0) << import.err;
  const auto occupied = Occupied(DataBytes());
  std::set<int32_t> nummern;
  for (const auto& [nummer, name] : occupied) nummern.insert(nummer);
  EXPECT_EQ(nummern.size(), 4u);           // every address its own number
  EXPECT_EQ(nummern.count(40000000), 0u);  // not even one of a deleted record
  for (int32_t nummer : nummern) {
    const ToolRun show = Tool({"show", std::to_string(nummer)});
    EXPECT_EQ(show.code, 0) << nummer;
  }
  const int32_t last = *nummern.rbegin();
  EXPECT_EQ(Tool({"delete", std::to_string(last)}).code, 0);
  EXPECT_EQ(Tool({"show", std::to_string(last)}).code, 1);
  EXPECT_EQ(Occupied(DataBytes()).size(), 3u);
}

TEST_F(AddressToolHardeningTest, EachRecordIsReadOnItsOwnAndReadingChangesNothing) {
  std::string bad = Address(2, "kaputt", 0x07E50D20 /* month 13 */, 0);
  Put(bad, 49, "\xFF\xFF");  // Typ -1: out of range, so an engine that writes back would
  std::string full = Address(4, "");
  Put(full, 9, std::string(40, 'y'));  // a first line without terminator
  const std::string bytes =
      Address(1, "gut", Packed(1, 2, 2015), Packed(3, 4, 2016)) + bad + Address(3, "ohne", 0, 0) + full;
  folder.WriteDataFile("formadr.dat", bytes);
  const ToolRun list = Tool({"list"});
  EXPECT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(list.out, kHeader + "1;gut;;;;;;;;01.02.2015;03.04.2016\n2;kaputt;;;;;;;;;\n3;ohne;;;;;;;;;\n" + "4;" +
                          std::string(39, 'y') + ";;;;;;;;;\n");
  EXPECT_EQ(Tool({"show", "2"}).out, kHeader + "2;kaputt;;;;;;;;;\n");
  EXPECT_EQ(Tool({"search", "ohne"}).code, 0);
  EXPECT_EQ(Tool({"export", Path("a.csv")}).code, 0);
  EXPECT_EQ(DataBytes(), bytes);  // repairs shown, never stored
}

TEST_F(AddressToolHardeningTest, ReadingCommandsNeedNoWriteAccessAndSayWhenThereIsNoFile) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"list"}, {"search", "x"}, {"show", "1"}, {"export", Path("a.csv")}, {"delete", "1"}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_NE(run.err.find("Es gibt keine Adressdatei"), std::string::npos) << args[0] << ": " << run.err;
    EXPECT_EQ(run.out, "") << args[0];
  }
  EXPECT_FALSE(fs::exists(folder.DataFile("formadr.dat")));
  EXPECT_FALSE(fs::exists(Path("a.csv")));

  if (geteuid() != 0) GTEST_SKIP() << "a read-only folder needs a read-only mount (root)";
  std::string repairable = Address(2, "zwei");
  Put(repairable, 49, "\xFF\xFF");  // Typ -1
  const std::string bytes = Address(1, "eins", Packed(1, 2, 2015)) + repairable;
  folder.WriteDataFile("formadr.dat", bytes);
  const fs::path daten = folder.Path() / "daten";
  ASSERT_EQ(mount(daten.c_str(), daten.c_str(), nullptr, MS_BIND, nullptr), 0);
  const bool readOnly = mount(nullptr, daten.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"list"}, {"search", "ei"}, {"show", "2"}, {"export", Path("a.csv")}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 0) << args[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << args[0];
  }
  EXPECT_EQ(Tool({"list"}).out, kHeader + "1;eins;;;;;;;;01.02.2015;\n2;zwei;;;;;;;;;\n");
  umount2(daten.c_str(), MNT_DETACH);
  ASSERT_TRUE(readOnly);
  EXPECT_EQ(DataBytes(), bytes);
}

TEST_F(AddressToolHardeningTest, FullDiskLeavesTheAddressFileAndAnOldExportAsTheyWere) {
  std::string bytes;
  for (int i = 1; i <= 20; ++i) bytes += Address(i, "vorher" + std::to_string(i));
  bytes[5 * 344] = 0;  // one free place, reused by the import
  const fs::path daten = folder.Path() / "daten";
  SmallDisk disk(daten, "64k");
  if (!disk.Mounted()) GTEST_SKIP() << "a full disk needs a small tmpfs (root)";
  folder.WriteDataFile("formadr.dat", bytes);
  const ToolRun import = Tool({"import", Write("viel.csv", Csv("neu", 400))});
  EXPECT_EQ(import.code, 1);
  EXPECT_NE(import.err.find("Es wurde nichts importiert."), std::string::npos) << import.err;
  EXPECT_EQ(DataBytes(), bytes);
  EXPECT_FALSE(fs::exists(daten / "formadr.dat.import"));

  // Records appended one by one on a disk without room: the first that does not fit whole
  // leaves no torn record at the end.
  disk.Fill();
  {
    RecordedMessages messages;
    auto file = MakeAddressFile();
    bool failed = false;
    for (int i = 0; i < 30 && !failed; ++i) {
      bytes = DataBytes();
      CAddressRecord r;
      r.SetName("neu" + std::to_string(i));
      failed = !file->Append(r);
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(messages.errors.empty());
  }
  EXPECT_EQ(DataBytes(), bytes);
  EXPECT_EQ(DataBytes().size() % 344, 0u);

  // An export over an older one on the full disk keeps the older one.
  // (In a folder of its own on that disk: nothing but the program writes into the data folder.)
  fs::remove(daten / "fuellung");
  const std::string old = kHeader + "1;alt;;;;;;;;;\n";
  fs::create_directory(daten / "ausgabe");
  std::ofstream(daten / "ausgabe" / "alt.csv", std::ios::binary) << old;
  disk.Fill();
  const ToolRun exported = Tool({"export", (daten / "ausgabe" / "alt.csv").string()});
  EXPECT_EQ(exported.code, 1);
  EXPECT_NE(exported.err.find("kann nicht geschrieben werden"), std::string::npos) << exported.err;
  EXPECT_NE(exported.err.find("Der Datentr\xC3\xA4ger ist voll."), std::string::npos) << exported.err;
  EXPECT_EQ(ReadWholeFile(daten / "ausgabe" / "alt.csv"), old);
  EXPECT_EQ((std::vector<fs::path>{daten / "ausgabe" / "alt.csv"}),
            std::vector<fs::path>(fs::directory_iterator(daten / "ausgabe"), fs::directory_iterator()));
}

TEST_F(AddressToolHardeningTest, ExportCountsAddressesAndTheRoundTripIsExact) {
  std::string a = Address(5, "=SUMME(A1)", Packed(1, 2, 2015), Packed(29, 2, 2016));
  Put(a, 57, std::string(39, 'N') + '\0');         // Name2 as long as it can be
  Put(a, 97, std::string("+49 30 1234\0", 12));    // Strasse
  Put(a, 137, std::string("zwei\nZeilen\0", 12));  // Stadt
  Put(a, 177, std::string(27, 'V') + '\0');        // Verwendung
  Put(a, 237, std::string("'=schon\0", 8));        // Einlieferungsdatum
  Put(a, 257, std::string("-Land\0", 6));
  std::string b = Address(9, "@firma", Packed(7, 1, 2009), 0);
  Put(b, 57, std::string("\tTab\0", 5));
  Put(b, 97, std::string("'", 1));
  Put(b, 205, std::string("\rWagen\0", 7));
  const std::string c = Address(12, std::string(39, 'L'), Packed(31, 12, 2099), 0);
  folder.WriteDataFile("formadr.dat", a + b + c);
  const ToolRun exported = Tool({"export", Path("alle.csv")});
  EXPECT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(exported.out, "3 Adressen nach " + Path("alle.csv") + " exportiert.\n");
  const std::string csv = ReadWholeFile(Path("alle.csv"));
  EXPECT_NE(csv.find("5;'=SUMME(A1);"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";'+49 30 1234;"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";''=schon;"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";'-Land;"), std::string::npos) << csv;
  EXPECT_NE(csv.find("9;'@firma;'\tTab;';"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";\"'\rWagen\";"), std::string::npos) << csv;

  TempProgramFolder other;
  const ToolRun imported = FinishTool(other.Path(), StartTool(other.Path(), {"import", Path("alle.csv")}, ""), "");
  EXPECT_EQ(imported.code, 0) << imported.err;
  const std::string again = other.ReadDataFile("formadr.dat");
  const std::string original = a + b + c;
  ASSERT_EQ(again.size(), original.size());
  for (size_t at = 0; at < original.size(); at += 344) {
    // Everything but the numbers, which the import gives anew.
    EXPECT_EQ(again.substr(at + 9, 335), original.substr(at + 9, 335)) << "record " << at / 344;
  }
  // A text that fills its field without terminator (a fault the check names) comes out whole
  // and is refused on the way back, by line and column, before anything is stored.
  Put(a, 57, std::string(40, 'N'));
  folder.WriteDataFile("formadr.dat", a);
  ASSERT_EQ(Tool({"export", Path("voll.csv")}).code, 0);
  const ToolRun refused = FinishTool(other.Path(), StartTool(other.Path(), {"import", Path("voll.csv")}, ""), "");
  EXPECT_EQ(refused.code, 2);
  EXPECT_NE(refused.err.find("Zeile 2, Feld Name2: Der Text ist l\xC3\xA4nger als 39 Zeichen."), std::string::npos)
      << refused.err;
  EXPECT_EQ(other.ReadDataFile("formadr.dat"), again);
  settings::SetProgramFolder(folder.Path().string());
}

TEST_F(AddressToolHardeningTest, HostileFilesGetAGermanMessageAndNeverHang) {
  folder.WriteDataFile("formadr.dat", Address(1, "eins"));
  const std::string before = DataBytes();
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
  std::ofstream(Path("riesig.csv")).close();
  fs::resize_file(Path("riesig.csv"), 65u * 1024 * 1024);  // sparse
  Write("lang.csv", std::string(50u * 1024 * 1024, ';'));
  fs::create_directory(folder.Path() / "ordner");
  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"import", Path("ordner")}, 2, "ist keine gew\xC3\xB6hnliche Datei. Es wurde nichts importiert."},
      {{"import", Path("fifo")}, 2, "ist keine gew\xC3\xB6hnliche Datei."},
      {{"import", "/dev/zero"}, 2, "ist keine gew\xC3\xB6hnliche Datei."},
      // Nothing but zero bytes reads as UTF-32, as an order list would.
      {{"import", Path("riesig.csv")}, 2, "gespeichert. Bitte als UTF-8 oder Codepage 1252 (ANSI) speichern."},
      {{"import", Path("lang.csv")}, 2, "Zeile 1: Die erste Zeile muss die Kopfzeile sein"},
      {{"export", Path("fifo")}, 2, "ist keine gew\xC3\xB6hnliche Datei. Es wurde nichts exportiert."},
      {{"export", Path("ordner")}, 2, "ist keine gew\xC3\xB6hnliche Datei"},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = Tool(c.args, 30s);
    EXPECT_FALSE(run.hung) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.code, c.code) << c.args[0] << " " << c.args[1] << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[1] << ": " << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << c.args[1];
  }
  EXPECT_EQ(DataBytes(), before);

  // The address file itself replaced by a FIFO.
  fs::remove(folder.DataFile("formadr.dat"));
  ASSERT_EQ(mkfifo(folder.DataFile("formadr.dat").c_str(), 0644), 0);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"list"},
                                             {"search", "x"},
                                             {"show", "1"},
                                             {"delete", "1"},
                                             {"check"},
                                             {"import", Write("ok.csv", Csv("a", 1))},
                                             {"export", Path("b.csv")}}) {
    const ToolRun run = Tool(args, 30s);
    EXPECT_FALSE(run.hung) << args[0];
    EXPECT_EQ(run.code, 1) << args[0] << ": " << run.err;
    EXPECT_NE(run.err, "") << args[0];
  }
}

TEST_F(AddressToolHardeningTest, EscapeCharactersFromTheArgumentsAreShownNotSentToTheTerminal) {
  folder.WriteDataFile("formadr.dat", Address(1, "Meier"));
  ::mkfifo(Path("fi\x1b]0;titel\x07"
                "fo")
               .c_str(),
           0600);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"show", "1\x1b[2J"}, "Ung\xC3\xBCltige Nummer: 1\\x1B[2J\n"},
      {{"delete", "\x1b[31m7"}, "Ung\xC3\xBCltige Nummer: \\x1B[31m7\n"},
      {{"import", "neu\x1b[31m.csv"}, "Die Datei neu\\x1B[31m.csv kann nicht gelesen werden.\n"},
      {{"export",
        "fi\x1b]0;titel\x07"
        "fo"},
       "Die Ausgabedatei kann nicht geschrieben werden: fi\\x1B]0;titel\\x07"
       "fo ist keine gew\xC3\xB6hnliche "
       "Datei. Es wurde nichts exportiert.\n"},
      {{"export",
        "kein\x9b"
        "2J/a.csv"},
       "Die Ausgabedatei kann nicht geschrieben werden: kein\\x9B2J/a.csv. "
       "Der Ordner existiert nicht. Es wurde nichts exportiert.\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_NE(0, run.code) << c.message;
    EXPECT_EQ(c.message, run.err);
    EXPECT_EQ(std::string::npos, (run.out + run.err).find('\x1b')) << c.message;
  }
}

TEST_F(AddressToolHardeningTest, ImportRefusesDatesAndNumbersItCannotKeepExactly) {
  folder.WriteDataFile("formadr.dat", Address(1, "eins"));
  const std::string before = DataBytes();
  const struct {
    std::string row;
    const char* message;
  } cases[] = {
      {";a;;;;;;;;31.02.2026;", "Zeile 3, Feld Angelegt: Das Datum 31.02.2026 gibt es nicht."},
      {";a;;;;;;;;;29.02.2027", "Zeile 3, Feld Gedruckt: Das Datum 29.02.2027 gibt es nicht."},
      {";a;;;;;;;;1.1.26;", "Zeile 3, Feld Angelegt: Das Jahr muss vierstellig sein"},
      {";a;;;;;;;;;1.1.2026abc", "Zeile 3, Feld Gedruckt: Das Datum kann nicht gelesen werden"},
      {";a;;;;;;;;1.1;", "Zeile 3, Feld Angelegt: Das Datum kann nicht gelesen werden"},
      {";a;;;;;;;;+1.1.2026;", "Zeile 3, Feld Angelegt: Das Datum kann nicht gelesen werden"},
      {"abc;a;;;;;;;;;", "Zeile 3, Feld Nummer: abc ist keine Zahl."},
      {"1x;a;;;;;;;;;", "Zeile 3, Feld Nummer: 1x ist keine Zahl."},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool({"import", Write("d.csv", kHeader + ";gut;;;;;;;;;\n" + c.row + "\n")});
    EXPECT_EQ(run.code, 2) << c.row;
    EXPECT_EQ(run.err.find(c.message), 0u) << c.row << ": " << run.err;
    EXPECT_EQ(DataBytes(), before) << c.row;
  }
  const ToolRun fine = Tool({"import", Write("d.csv", kHeader + "-7;a;;;;;;;;29.02.2028;01.01.0100\n")});
  EXPECT_EQ(fine.code, 0) << fine.err;
  EXPECT_EQ(Int32At(DataBytes(), 344 + 53), static_cast<int32_t>(Packed(29, 2, 2028)));
  EXPECT_EQ(Int32At(DataBytes(), 344 + 233), static_cast<int32_t>(Packed(1, 1, 100)));
}

// The tool's standard output on a terminal.
std::string OnATerminal(const fs::path& folder, const std::vector<std::string>& args) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(99);
    std::vector<char*> argv{const_cast<char*>(kToolPath.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kToolPath.c_str(), argv.data());
    _exit(98);
  }
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  waitpid(pid, nullptr, 0);
  return out;
}

TEST_F(AddressToolHardeningTest, ListAndShowOnATerminalShowControlCharactersAsQuestionMarks) {
  std::string a = Address(1,
                          "A\x1B]0;titel\x07"
                          "B");
  Put(a, 97, std::string("x\x1B[2Jy\x7F\x9D\0", 8));
  folder.WriteDataFile("formadr.dat", a);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"list"}, {"show", "1"}}) {
    const std::string screen = OnATerminal(folder.Path(), args);
    EXPECT_EQ(screen.find('\x1B'), std::string::npos) << args[0];
    EXPECT_EQ(screen.find('\x07'), std::string::npos) << args[0];
    EXPECT_NE(screen.find("1;\"A?]0;titel?B\";;x?[2Jy??;"), std::string::npos) << args[0] << ": " << screen;
  }
  // Into a pipe or file the CSV stays exact.
  EXPECT_NE(Tool({"list"}).out.find("1;\"A\x1B]0;titel\x07"
                                    "B\";;x\x1B[2Jy\x7F\xC2\x9D;"),
            std::string::npos);
}

TEST_F(AddressToolHardeningTest, CheckFindsFaultsAndRepairMendsThemAfterACopy) {
  std::string bad = Address(3, "kaputt", Packed(31, 13, 2015));
  std::string open = Address(4, "offen");
  Put(open, 57, std::string(40, 'N'));
  Put(open, 205, std::string(28, 'V'));
  std::string flag = Address(5, "zwei");
  flag[0] = 2;
  const std::string bytes = Address(1, "eins") + Address(1, "doppelt") + bad + open + flag + RawAddress(0, 9, 9) +
                            std::string("\x01\x07\0\0\0", 5);
  folder.WriteDataFile("formadr.dat", bytes);
  ToolRun check = Tool({"check"});
  EXPECT_EQ(check.code, 1);
  for (const char* finding :
       {"Datensatz 2 (Nummer 3): Angelegt 0x07DF0D1F", "Datensatz 3 (Nummer 4): Name2 ohne Endezeichen",
        "Datensatz 3 (Nummer 4): Verwendung2 ohne Endezeichen", "Doppelte Nummern: 1",
        "Datensatz 1 (Nummer 1): Nummer wie Datensatz 0", "der letzte Datensatz ist 5 Bytes lang"}) {
    EXPECT_NE(check.out.find(finding), std::string::npos) << finding << "\n" << check.out;
  }
  EXPECT_EQ(DataBytes(), bytes);

  check = Tool({"check", "--repair"});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
  const size_t plan = check.out.find("Geplante Reparaturen:");
  const size_t copy = check.out.find("Kopie der Datei: " + folder.DataFile("formadr.dat.bak").string());
  ASSERT_NE(plan, std::string::npos) << check.out;
  ASSERT_NE(copy, std::string::npos) << check.out;
  EXPECT_LT(plan, copy);
  EXPECT_NE(check.out.rfind("Die Datei ist in Ordnung."), std::string::npos);
  EXPECT_EQ(folder.ReadDataFile("formadr.dat.bak"), bytes);
  const std::string repaired = DataBytes();
  ASSERT_EQ(repaired.size(), 7u * 344);
  EXPECT_NE(Int32At(repaired, 344 + 1), 1);       // a number of its own
  EXPECT_EQ(Int32At(repaired, 2 * 344 + 53), 0);  // no date rather than a bad one
  EXPECT_EQ(repaired[3 * 344 + 57 + 39], '\0');
  EXPECT_EQ(repaired[3 * 344 + 205 + 27], '\0');
  EXPECT_EQ(repaired[4 * 344], 1);
  EXPECT_EQ(Occupied(repaired).size(), 6u);
  EXPECT_EQ(Tool({"check"}).code, 0);
  // A second repair keeps the first copy.
  EXPECT_EQ(Tool({"check", "--repair"}).code, 0);
  EXPECT_EQ(folder.ReadDataFile("formadr.dat.bak"), bytes);
}

// The copy before a repair is written like every file of the program: with the permissions of
// the address file, and whole or not at all.
TEST_F(AddressToolHardeningTest, TheCopyBeforeARepairIsPrivateLikeTheFileAndNeverTorn) {
  std::string bytes;
  for (int i = 1; i <= 120; ++i) bytes += Address(i, "n" + std::to_string(i));
  bytes += std::string("\x01\x07\0", 3);  // a torn last record: something to repair
  const fs::path daten = folder.Path() / "daten";
  {
    SmallDisk disk(daten, "64k");  // room for the file (41 kB), not for its copy as well
    if (!disk.Mounted()) GTEST_SKIP() << "a full disk needs a small tmpfs (root)";
    folder.WriteDataFile("formadr.dat", bytes);
    const ToolRun repair = Tool({"check", "--repair"});
    EXPECT_EQ(repair.code, 1);
    EXPECT_NE(
        repair.err.find("Die Kopie " + (daten / "formadr.dat.bak").string() +
                        " kann nicht angelegt werden (Der Datentr\xC3\xA4ger ist voll); es wurde nichts repariert."),
        std::string::npos)
        << repair.err;
    EXPECT_EQ(DataBytes(), bytes);
    EXPECT_EQ((std::vector<fs::path>{daten / "formadr.dat"}),
              std::vector<fs::path>(fs::directory_iterator(daten), fs::directory_iterator()));
  }
  folder.WriteDataFile("formadr.dat", bytes);
  fs::permissions(folder.DataFile("formadr.dat"), fs::perms(0600));
  const mode_t mask = ::umask(022);
  const ToolRun repair = Tool({"check", "--repair"});
  ::umask(mask);
  EXPECT_EQ(repair.code, 0) << repair.out << repair.err;
  EXPECT_EQ(folder.ReadDataFile("formadr.dat.bak"), bytes);
  EXPECT_EQ(fs::perms(0600), fs::status(folder.DataFile("formadr.dat.bak")).permissions() & fs::perms::mask);
}

TEST_F(AddressToolHardeningTest, ImportWhileAnotherProgramHoldsTheFileSaysSo) {
  folder.WriteDataFile("formadr.dat", Address(1, "eins"));
  const std::string before = DataBytes();
  // What another copy holds while it appends.
  const int fd = open(folder.DataFile("formadr.dat").c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(uint64_t{1} << 62);
  lock.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  const ToolRun run = Tool({"import", Write("a.csv", Csv("a", 500))});
  close(fd);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("Die Adressdatei ist gerade von einem anderen Programm gesperrt."), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Es wurde nichts importiert."), std::string::npos) << run.err;
  EXPECT_EQ(DataBytes(), before);
}

// Four parts of 50 rounds each, run side by side.
class RacingToolsTest : public AddressToolHardeningTest, public ::testing::WithParamInterface<int> {};

TEST_P(RacingToolsTest, TwoDeletesAndAnImportNeverFreeANewAddress) {
  constexpr int kRounds = 50 / kSlowdown, kKept = 20;
  std::string bytes;
  for (int i = 1; i <= kRounds + kKept; ++i) bytes += Address(i, "alt" + std::to_string(i));
  folder.WriteDataFile("formadr.dat", bytes);
  int failedImports = 0, rightDeletes = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const std::string csv = Write("neu.csv", kHeader + ";neu" + std::to_string(round) + ";;;;;;;;;\n");
    const pid_t a = StartTool(folder.Path(), {"delete", std::to_string(round)}, "a");
    const pid_t b = StartTool(folder.Path(), {"delete", std::to_string(round)}, "b");
    const pid_t c = StartTool(folder.Path(), {"import", csv}, "c");
    const ToolRun ra = FinishTool(folder.Path(), a, "a"), rb = FinishTool(folder.Path(), b, "b"),
                  rc = FinishTool(folder.Path(), c, "c");
    failedImports += rc.code != 0;
    // One of the two deleted the address; the other found none.
    rightDeletes += (ra.code == 0) + (rb.code == 0) == 1;
  }
  EXPECT_EQ(failedImports, 0);
  EXPECT_EQ(rightDeletes, kRounds);
  const auto occupied = Occupied(DataBytes());
  std::set<std::string> names;
  for (const auto& [nummer, name] : occupied) names.insert(name);
  EXPECT_EQ(occupied.size(), static_cast<size_t>(kRounds + kKept));
  for (int round = 1; round <= kRounds; ++round) {
    EXPECT_EQ(names.count("neu" + std::to_string(round)), 1u) << round;
    EXPECT_EQ(names.count("alt" + std::to_string(round)), 0u) << round;
  }
  EXPECT_EQ(Tool({"check"}).code, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, RacingToolsTest, ::testing::Range(0, 4));

// Polls until `state` holds; false when the process ended first (it is not reaped).
bool AwaitWhileRunning(pid_t pid, const std::function<bool()>& state) {
  while (!state()) {
    siginfo_t info{};
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return false;
  }
  return true;
}

// Holds one record of the address file as another program holds it while it writes there.
class HeldRecord {
 public:
  HeldRecord(const fs::path& file, uint32_t dnr) : fd_(open(file.c_str(), O_RDWR)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(dnr) * 344;
    lock.l_len = 344;
    held_ = fd_ >= 0 && fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  ~HeldRecord() {
    if (fd_ >= 0) close(fd_);
  }
  HeldRecord(const HeldRecord&) = delete;
  HeldRecord& operator=(const HeldRecord&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

// Four parts of two rounds each, run side by side; odd parts undo the killed import by the next
// import, even parts by a repair.
class ImportKilledTest : public AddressToolHardeningTest, public ::testing::WithParamInterface<int> {};

TEST_P(ImportKilledTest, WhileWritingLeavesNothingOnceUndone) {
  // More rows than one part of an import, so that the first part is written whole before the
  // import meets the held place in its second part.
  constexpr int kRows = static_cast<int>(CRecordFile::kImportPartRecords) + 2000, kRounds = 2;
  constexpr uint32_t kOriginalRecords = 300;
  const bool byImport = GetParam() % 2 == 1;
  std::string original;
  for (uint32_t i = 1; i <= kOriginalRecords; ++i)
    original +=
        RawAddress(i % 3 == 0 ? 0 : 1, static_cast<int32_t>(i), static_cast<int32_t>(i), "alt" + std::to_string(i));
  const size_t originalOccupied = Occupied(original).size();
  const std::string csv = Write("viel.csv", Csv("neu", kRows));
  const fs::path data = folder.DataFile("formadr.dat");
  const fs::path marker = folder.DataFile("formadr.dat.import");
  auto markerThere = [&] { return fs::exists(marker); };

  std::mt19937 random(12345 + GetParam());
  for (int round = 0; round < kRounds; ++round) {
    folder.WriteDataFile("formadr.dat", original);
    {
      // A record of the import's second part, at a random row of it: the import writes its first
      // part (the free places of the file first, then past the old end), then waits for the held
      // record, and is killed while it waits.
      const uint64_t written = originalOccupied + CRecordFile::kImportPartRecords;
      const uint32_t held = static_cast<uint32_t>(written + random() % 1000);
      const HeldRecord hold(data, held);
      ASSERT_TRUE(hold.Held());
      const pid_t pid = StartTool(folder.Path(), {"import", csv}, "k");
      const bool reached = AwaitWhileRunning(pid, [&] {
        std::error_code error;
        return fs::exists(marker) && fs::file_size(data, error) >= written * 344;
      });
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(reached) << "round " << round << ": the import ended before it wrote its first part";
      // Really interrupted: killed while it ran, its marker left behind.
      EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round;
      ASSERT_TRUE(markerThere()) << "round " << round << ": no marker of the killed import";
    }
    const ToolRun check = Tool({"check"});
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_NE(check.out.find("Ein Import"), std::string::npos) << check.out;
    // Undone by a repair or by the next import, which then adds its own row.
    const ToolRun next = byImport ? Tool({"import", Write("eins.csv", Csv("danach", 1))}) : Tool({"check", "--repair"});
    EXPECT_EQ(next.code, 0) << next.out << next.err;
    EXPECT_FALSE(markerThere());
    EXPECT_EQ(Occupied(DataBytes()).size(), originalOccupied + (byImport ? 1 : 0)) << "round " << round;
    if (!byImport) {
      EXPECT_EQ(DataBytes(), original) << "round " << round;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, ImportKilledTest, ::testing::Range(0, 4));

}  // namespace
