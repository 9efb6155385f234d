// An import of the address tool that died halfway, and a marker beside the address file that is
// no import's: what migrate, check and check --repair make of them, with the real tool.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "settings/data_ini.h"
#include "store/address_store.h"
#include "tests/support/pg_test_server.h"
#include "tests/unit/store/other_process.h"
#include "tests/unit/store/store_test_util.h"
#include "tests/unit/store/tool_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kHeader =
    "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt\n";

// Builds an import file of `count` rows with an empty first column, the name "name 1" to "name
// count" and a date; Rows("alt", 3) gives the header and three rows.
std::string Rows(const std::string& name, int count) {
  std::string csv = kHeader;
  for (int i = 1; i <= count; ++i) csv += ";" + name + " " + std::to_string(i) + ";;;;;;;;01.02.2020;\n";
  return csv;
}

class AbortedImportTest : public ::testing::Test {
 protected:
  // Runs the address tool in the program folder with no input and waits up to 120 seconds for it
  // to end.
  ToolRun Tool(const std::vector<std::string>& args) {
    return FinishTool(folder.Path(), StartTool(folder.Path(), args, ""), "", 120s);
  }
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(folder.Path() / name, std::ios::binary) << content;
    return (folder.Path() / name).string();
  }
  // The marker beside the address file; while it exists, the file holds an import that did not
  // finish.
  fs::path Marker() const { return folder.DataFile("formadr.dat.import"); }
  // Writes the connection into data.ini under the address database key; an empty string is written
  // to run the tool against the address file alone.
  void UseDatabase(const std::string& connection) { CDataIni().WriteString(store::kAddressDatabaseKey, connection); }

  TempProgramFolder folder;
};

TEST_F(AbortedImportTest, MigrateRefusesTheRowsOfAnAbortedImportUntilTheRepair) {
  std::string why;
  testing_pg::TestServer* server = testing_pg::TestServer::Get(why);
  if (!server) GTEST_SKIP() << why;
  const std::string conninfo = server->CreateDatabase();

  ASSERT_EQ(Tool({"import", Write("alt.csv", Rows("alt", 3))}).code, 0);
  // The address file with its three records, to compare with what the repair leaves.
  const std::string before = folder.ReadDataFile("formadr.dat");
  // Another program holds a place of the import's second part, so the import stops there with
  // its first part written, and is killed.
  constexpr uint64_t kWritten = 3 + CRecordFile::kImportPartRecords;
  // Ten records into the import's second part, so the first part can be written whole before the
  // import reaches the held record.
  constexpr uint64_t kHeldPlace = kWritten + 10;
  const std::string data = folder.DataFile("formadr.dat").string();
  HeldByOtherProcess holder([&] {
    const int fd = ::open(data.c_str(), O_RDWR);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(kHeldPlace * CAddressRecord::kRecordSize);
    range.l_len = CAddressRecord::kRecordSize;
    // The write lock covers exactly one record, at byte offset kHeldPlace times the record size.
    return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &range) == 0;
  });
  const pid_t import = StartTool(folder.Path(), {"import", Write("viel.csv", Rows("neu", 10000))}, "i");
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Polls until the marker exists and the file has grown to the first part, giving up after 60
  // seconds; the checks below then say what went wrong.
  while (std::chrono::steady_clock::now() < deadline &&
         !(fs::exists(Marker()) && fs::file_size(data) >= kWritten * CAddressRecord::kRecordSize)) {
    std::this_thread::sleep_for(1ms);
  }
  ::kill(import, SIGKILL);
  int status = 0;
  ::waitpid(import, &status, 0);
  // The lock is held until the import is dead, so it cannot get past the held record meanwhile.
  holder.Release();
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended by itself";
  ASSERT_TRUE(fs::exists(Marker())) << "the import was not interrupted";
  ASSERT_EQ(fs::file_size(data), kWritten * CAddressRecord::kRecordSize);

  UseDatabase(conninfo);
  const ToolRun refused = Tool({"migrate"});
  EXPECT_EQ(refused.code, 1) << refused.out;
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "In der Adressdatei liegt ein abgebrochener Import; seine Adressen sind nicht g\xC3\xBCltig gespeichert. "
            "Bitte zuerst \"borvenda-adressen check --repair\" ausf\xC3\xBChren, das ihn zur\xC3\xBC"
            "cknimmt. "
            "Es wurde nichts \xC3\xBC"
            "bernommen.\n");
  // Migrate must not copy a single address while the aborted import lies in the file.
  EXPECT_EQ(server->Query(conninfo, "SELECT count(*) FROM adressen"), "0");
  EXPECT_TRUE(fs::exists(Marker()));

  // The repair runs on the address file alone.
  UseDatabase("");
  const ToolRun repaired = Tool({"check", "--repair"});
  EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
  EXPECT_FALSE(fs::exists(Marker()));
  // The repair takes the first part back, and the file holds the same bytes as before the import.
  EXPECT_EQ(folder.ReadDataFile("formadr.dat"), before);

  UseDatabase(conninfo);
  const ToolRun migrated = Tool({"migrate"});
  EXPECT_EQ(migrated.code, 0) << migrated.err;
  // rfind with position 0 checks that the output begins with the text.
  EXPECT_EQ(migrated.out.rfind("3 Adressen in die ", 0), 0u) << migrated.out;
  EXPECT_EQ(server->Query(conninfo, "SELECT count(*) FROM adressen"), "3");
}

TEST_F(AbortedImportTest, RepairRemovesAMarkerThatIsNoJournalAndSaysSo) {
  ASSERT_EQ(Tool({"import", Write("alt.csv", Rows("alt", 2))}).code, 0);
  const std::string before = folder.ReadDataFile("formadr.dat");
  std::string otherSize("BVIMPJ01", 8);
  otherSize += std::string("\x64\0\0\0", 4) + std::string(8, '\0') + std::string(4, '\0');  // records of 100 bytes
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a PDF written there", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n"},
      {"garbage", std::string("\x01\x02\xFF\x00\x7F", 5) + std::string(3000, 'x')},
      {"an empty file", ""},
      {"a journal of records of another size", otherSize},
  };
  // The marker's path as the messages of check and repair show it.
  const std::string shown = Marker().string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Truncates, so each case replaces the marker of the case before; "an empty file" leaves one
    // of zero bytes.
    std::ofstream(Marker(), std::ios::binary) << c.bytes;
    // Until the repair, nothing is stored behind a marker that cannot be undone.
    EXPECT_EQ(Tool({"import", Write("eins.csv", Rows("eins", 1))}).code, 1);
    const ToolRun check = Tool({"check"});
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_NE(check.out.find("Die Markierung " + shown +
                             " ist kein Importprotokoll (besch\xC3\xA4"
                             "digt oder eine fremde Datei); solange sie "
                             "dort liegt, wird keine neue Adresse gespeichert."),
              std::string::npos)
        << check.out;

    const ToolRun repaired = Tool({"check", "--repair"});
    EXPECT_EQ(repaired.code, 0) << repaired.out << repaired.err;
    EXPECT_NE(repaired.out.find("Die Markierung " + shown +
                                " war kein Importprotokoll (besch\xC3\xA4"
                                "digt oder eine fremde Datei) und wurde "
                                "entfernt; zur\xC3\xBC"
                                "ckgenommen wurde nichts."),
              std::string::npos)
        << repaired.out;
    EXPECT_FALSE(fs::exists(Marker()));
    EXPECT_EQ(folder.ReadDataFile("formadr.dat"), before);
    // Removes every file whose name begins with "formadr.dat.bak", so the next case starts from
    // the same folder.
    for (const auto& entry : fs::directory_iterator(folder.DataFile("formadr.dat").parent_path())) {
      if (entry.path().filename().string().rfind("formadr.dat.bak", 0) == 0) fs::remove(entry.path());
    }
  }
  const ToolRun stored = Tool({"import", Write("eins.csv", Rows("eins", 1))});
  EXPECT_EQ(stored.code, 0) << stored.err;
  // After the last repair an import goes through again: two old records plus the new one.
  EXPECT_EQ(folder.ReadDataFile("formadr.dat").size(), 3u * CAddressRecord::kRecordSize);
}

}  // namespace

namespace {

// An import by number whose source fails on its second read, after the first part (with the
// changed address) is on disk; before it fails, `meanwhile` runs.
class FailingAfterTheFirstPart : public store::AddressSource {
 public:
  FailingAfterTheFirstPart(std::vector<store::Address> rows, std::function<void()> meanwhile)
      : rows_(std::move(rows)), meanwhile_(std::move(meanwhile)) {}
  size_t Count() const override { return rows_.size(); }
  // Fails only when read_ is 2, after exactly one Rewind, and only once that pass has handed out
  // rows; the first call of that pass still returns rows.
  bool Next(size_t max, std::vector<store::Address>& addresses, std::string& error) override {
    addresses.clear();
    if (read_ == 2 && given_ > 0) {
      meanwhile_();
      error = "Die Quelle ist kaputt.";
      return false;
    }
    // Hands out at most max rows from where the pass stands; once all rows are given it returns
    // true with an empty list.
    for (; given_ < rows_.size() && addresses.size() < max; ++given_) addresses.push_back(rows_[given_]);
    return true;
  }
  bool Rewind(std::string&) override {
    given_ = 0;
    ++read_;
    return true;
  }

 private:
  std::vector<store::Address> rows_;
  std::function<void()> meanwhile_;
  size_t given_ = 0;
  // Starts at 1, and Rewind adds one before each pass.
  int read_ = 1;
};

TEST_F(AbortedImportTest, AChangeByAnotherCopyDuringAnImportIsNeverUndoneByItsRollback) {
  ASSERT_EQ(Tool({"import", Write("alt.csv", Rows("alt", 3))}).code, 0);
  store::AddressStore& book = store::GetAddressStore();
  std::vector<store::Address> rows(5000);
  for (size_t i = 0; i < rows.size(); ++i) rows[i].Name = "neu " + std::to_string(i);
  // Fills rows[0] with address 2, so the import changes that address by its number.
  ASSERT_EQ(book.Find(2, rows[0]), store::Lookup::kFound);
  rows[0].Name = "alt 2 vom Import";
  ToolRun changed, untouched;
  FailingAfterTheFirstPart source(rows, [&] {
    // Another copy deletes the address the import changed, and one it does not touch.
    changed = Tool({"delete", "2"});
    untouched = Tool({"delete", "3"});
  });
  const store::ImportOutcome outcome = book.ImportUpdating(source);
  // Nothing written: the failure took back the whole import, the first part included.
  EXPECT_EQ(outcome.written, 0u);
  EXPECT_EQ(outcome.error, "Die Quelle ist kaputt.");
  // The change the rollback would undo is refused and said; the other one stands.
  EXPECT_NE(changed.code, 0);
  EXPECT_NE(changed.err.find("weil gerade Adressen in die Adressdatei importiert werden"), std::string::npos)
      << changed.err;
  EXPECT_EQ(untouched.code, 0) << untouched.err;
  store::Address after;
  ASSERT_EQ(book.Find(2, after), store::Lookup::kFound);
  // Address 2 keeps the name it had before the import, and the delete of it did not go through.
  EXPECT_EQ(after.Name, "alt 2");
  // The delete of address 3, which the import did not touch, stands after the rollback.
  EXPECT_EQ(book.Find(3, after), store::Lookup::kMissing);
  EXPECT_FALSE(fs::exists(Marker()));
  // Once the import is gone, the change goes through.
  EXPECT_EQ(Tool({"delete", "2"}).code, 0);
  EXPECT_EQ(book.Find(2, after), store::Lookup::kMissing);
}

}  // namespace
