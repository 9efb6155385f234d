// The journal with the address store under it, one table of cases on both stores: a print's row
// written with its address, what either failing leaves, two processes recording at once, and
// migrate taking the journal from one store to the other.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "settings/data_ini.h"
#include "store/address_store.h"
#include "store/file/journal.h"
#include "store/file/journal_file.h"
#include "store/journal.h"
#include "store/migration.h"
#include "store/postgres/pg_journal.h"
#include "store/postgres/pg_schema.h"
#include "store/printed_entry.h"
#include "tests/support/pg_cut_proxy.h"
#include "tests/support/pg_test_server.h"
#include "tests/unit/store/store_test_util.h"

namespace {

using store::JournalRow;
using store::JournalWrite;
using store::PaymentState;

// Every field of a row, so that two rows compare whole.
std::string Dump(const JournalRow& r) {
  return std::to_string(r.lfd) + "|" + std::to_string(r.time) + "|" + r.workstation + "|" + std::to_string(r.kind) +
         "|" + r.name + "|" + r.name2 + "|" + r.strasse + "|" + r.stadt + "|" + r.land + "|" + r.verwendung + "|" +
         r.verwendung2 + "|" + r.datum + "|" + std::to_string(r.amountCents) + "|" + std::to_string(r.feeCents) + "|" +
         std::to_string(r.totalCents) + "|" + std::to_string(r.nummer) + "|" + (r.toFile ? "Datei" : "Druck") + "|" +
         r.output + "|" + std::to_string(r.jobId) + "|" + r.batchFile + "|" + std::to_string(r.batchLine) + "|" +
         std::to_string(static_cast<int>(r.state)) + "|" + std::to_string(r.paidDate) + "|" +
         std::to_string(r.parcelLfd) + "|" + std::to_string(r.reprintOf) + "\n";
}

JournalRow Letter(const std::string& name) {
  JournalRow row;
  row.kind = 0;
  row.name = name;
  row.stadt = "12345 M\xFCnster";
  row.verwendung = "Rechnung 7";
  row.datum = "18.12.2026";
  row.amountCents = 4250;
  row.totalCents = 4250;
  row.output = "Buero";
  row.jobId = 17;
  row.state = PaymentState::kOpen;
  return row;
}

store::AddressEntry Entry(const std::string& name, const std::string& verwendung) {
  return {name, "", "Weg 1", "12345 M\xFCnster", "", verwendung, "", "18.12.2026"};
}

class JournalStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (Server()) {
      std::string why;
      server = testing_pg::TestServer::Get(why);
      if (!server) GTEST_SKIP() << why;
      conninfo = server->CreateDatabase();
      CDataIni().WriteString(store::kAddressDatabaseKey, conninfo);
    }
    std::string message;
    ASSERT_EQ(Store().Open(store::AddressStore::Access::kCreate, message), store::AddressStore::OpenState::kReady)
        << message;
  }
  bool Server() const { return GetParam() == "server"; }
  store::AddressStore& Store() { return store::GetAddressStore(); }
  std::string Sql(const std::string& sql) { return server->Query(conninfo, sql); }

  std::vector<JournalRow> Rows() {
    std::vector<JournalRow> rows;
    std::string message;
    EXPECT_TRUE(store::journal::Read([&](const JournalRow& r) { rows.push_back(r); }, message)) << message;
    return rows;
  }
  std::string Verwendung(int32_t nummer) {
    store::Address a;
    EXPECT_EQ(Store().Find(nummer, a), store::Lookup::kFound);
    return a.Verwendung;
  }

  TempProgramFolder folder;
  RecordedMessages messages;
  testing_pg::TestServer* server = nullptr;
  std::string conninfo;
};

INSTANTIATE_TEST_SUITE_P(BothStores, JournalStoreTest, ::testing::Values("file", "server"));

TEST_P(JournalStoreTest, APrintsRowIsWrittenWithItsAddressAndNamesIt) {
  JournalWrite first;
  first.row = Letter("Anna");
  const store::StoredEntry stored = store::StorePrintedEntry(Store(), Entry("Anna", "Rechnung 7"), 0, {}, &first);
  ASSERT_TRUE(stored.Stored()) << stored.reason;
  ASSERT_TRUE(first.recorded) << first.message;
  EXPECT_EQ(first.row.lfd, 1u);
  EXPECT_EQ(first.row.nummer, stored.nummer);
  // The recalled address is updated, its row names it; a parcel's voucher points at the parcel.
  JournalWrite again;
  again.row = Letter("Anna");
  again.row.kind = 1;
  const store::StoredEntry updated =
      store::StorePrintedEntry(Store(), Entry("Anna", "Rechnung 8"), stored.nummer, {}, &again);
  ASSERT_EQ(updated.nummer, stored.nummer) << updated.reason;
  ASSERT_TRUE(again.recorded) << again.message;
  EXPECT_EQ(Verwendung(stored.nummer), "Rechnung 8");
  JournalRow voucher = Letter("Anna");
  voucher.kind = 2;
  voucher.state = PaymentState::kNone;
  voucher.parcelLfd = again.row.lfd;
  std::string message;
  ASSERT_TRUE(store::journal::Record(voucher, message)) << message;

  const std::vector<JournalRow> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Dump(rows[0]), Dump(first.row));
  EXPECT_EQ(Dump(rows[1]), Dump(again.row));
  EXPECT_EQ(rows[1].nummer, stored.nummer);
  EXPECT_EQ(rows[2].parcelLfd, 2u);
  EXPECT_FALSE(rows[0].workstation.empty());
  EXPECT_NE(rows[0].time, 0);
  // Several rows at once; a voucher has no state, a missing row is named.
  for (const uint32_t lfd : {1u, 2u})
    EXPECT_EQ(store::journal::SetState(lfd, PaymentState::kPaid, 20261219, message), store::journal::StateResult::kDone)
        << message;
  EXPECT_EQ(store::journal::SetState(3, PaymentState::kPaid, 20261219, message),
            store::journal::StateResult::kNoPayment);
  EXPECT_EQ(store::journal::SetState(9, PaymentState::kReturned, 20261219, message),
            store::journal::StateResult::kNoSuchRow);
  const std::vector<JournalRow> after = Rows();
  ASSERT_EQ(after.size(), 3u);
  for (size_t i : {0u, 1u}) {
    EXPECT_EQ(after[i].state, PaymentState::kPaid);
    EXPECT_EQ(after[i].paidDate, 20261219);
  }
  EXPECT_EQ(after[2].state, PaymentState::kNone);
}

// The address store fails: no address, and the form's row stands alone, without a Nummer. On the
// server the joint transaction kept nothing of either before that.
TEST_P(JournalStoreTest, AnAddressThatCannotBeStoredLeavesTheRowAloneWithoutANummer) {
  if (Server()) {
    ASSERT_EQ(Sql("CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$BEGIN RAISE EXCEPTION 'keine Adressen heute'; END$$; "
                  "CREATE TRIGGER nein BEFORE INSERT ON adressen FOR EACH ROW EXECUTE FUNCTION nein()"),
              "");
  } else {
    std::filesystem::create_directory(folder.DataFile("formadr.dat"));
  }
  JournalWrite journal;
  journal.row = Letter("Bert");
  const store::StoredEntry stored = store::StorePrintedEntry(Store(), Entry("Bert", "R 1"), 0, {}, &journal);
  EXPECT_FALSE(stored.Stored());
  EXPECT_NE(stored.reason.find("wurde nicht gespeichert"), std::string::npos) << stored.reason;
  ASSERT_TRUE(journal.recorded) << journal.message;
  const std::vector<JournalRow> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Bert");
  EXPECT_EQ(rows[0].nummer, 0);
  EXPECT_EQ(rows[0].lfd, 1u);
  if (Server()) {
    EXPECT_EQ(Sql("SELECT count(*) FROM adressen"), "0");
  }
}

// The journal fails. On the server the address's update went with it: the address is as it was,
// and both are said. The file writes the address first, which then stays.
TEST_P(JournalStoreTest, AJournalThatCannotBeWrittenIsSaid) {
  const store::StoredEntry stored = store::StorePrintedEntry(Store(), Entry("Carla", "Vorher"), 0, {});
  ASSERT_TRUE(stored.Stored()) << stored.reason;
  if (Server()) {
    ASSERT_EQ(Sql("CREATE FUNCTION nein() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$BEGIN RAISE EXCEPTION 'kein Journal heute'; END$$; "
                  "CREATE TRIGGER nein BEFORE INSERT ON borvenda_journal FOR EACH ROW EXECUTE FUNCTION nein()"),
              "");
  } else {
    std::filesystem::create_directory(folder.DataFile("journal.dat"));
  }
  JournalWrite journal;
  journal.row = Letter("Carla");
  const store::StoredEntry again =
      store::StorePrintedEntry(Store(), Entry("Carla", "Nachher"), stored.nummer, {}, &journal);
  EXPECT_FALSE(journal.recorded);
  EXPECT_EQ(journal.message.rfind("Das Formular wurde nicht ins Journal eingetragen.", 0), 0u) << journal.message;
  if (Server()) {
    EXPECT_NE(journal.message.find("kein Journal heute"), std::string::npos) << journal.message;
    EXPECT_FALSE(again.Stored());
    EXPECT_NE(again.reason.find("kein Journal heute"), std::string::npos) << again.reason;
    EXPECT_EQ(Verwendung(stored.nummer), "Vorher");
    EXPECT_EQ(Sql("SELECT count(*) FROM borvenda_journal"), "0");
    EXPECT_EQ(Sql("SELECT lfd FROM borvenda_journal_zaehler"), "0");
  } else {
    EXPECT_EQ(again.nummer, stored.nummer) << again.reason;
    EXPECT_EQ(Verwendung(stored.nummer), "Nachher");
  }
}

// The answer to the COMMIT lost, or the COMMIT itself: the new connection finds out, and the row is
// there once, alone or with its address.
TEST_P(JournalStoreTest, ARowWhoseCommitIsCutIsThereOnce) {
  if (!Server()) GTEST_SKIP() << "a connection to cut";
  testing_pg::CutProxy proxy(server->Port());
  const struct {
    const char* what;
    testing_pg::CutProxy::Cut cut;
    bool withAddress;
  } cases[] = {
      {"answer lost", testing_pg::CutProxy::Cut::kAfterForwarding, false},
      {"commit lost", testing_pg::CutProxy::Cut::kInsteadOfForwarding, false},
      {"answer lost, with its address", testing_pg::CutProxy::Cut::kAfterForwarding, true},
      {"commit lost, with its address", testing_pg::CutProxy::Cut::kInsteadOfForwarding, true},
  };
  uint32_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDataIni().WriteString(store::kAddressDatabaseKey, proxy.Through(conninfo));
    EXPECT_EQ(Rows().size(), expected);  // connected, the tables in place: the cut meets the row
    proxy.Arm(c.cut);
    const int cutsBefore = proxy.Cuts();
    JournalRow row = Letter(c.what);
    bool recorded = false;
    std::string message;
    if (c.withAddress) {
      JournalWrite journal;
      journal.row = row;
      const store::StoredEntry stored = store::StorePrintedEntry(Store(), Entry(c.what, "R"), 0, {}, &journal);
      EXPECT_TRUE(stored.Stored()) << stored.reason;
      recorded = journal.recorded;
      message = journal.message;
      row = journal.row;
      EXPECT_EQ(row.nummer, stored.nummer);
    } else {
      recorded = store::journal::Record(row, message);
    }
    EXPECT_EQ(proxy.Cuts(), cutsBefore + 1);
    EXPECT_TRUE(recorded) << message;
    EXPECT_EQ(row.lfd, ++expected);
    EXPECT_EQ(Sql("SELECT count(*) FROM borvenda_journal WHERE name = '" + std::string(c.what) + "'"), "1");
  }
  EXPECT_EQ(Sql("SELECT count(*) FROM adressen"), "2");
  EXPECT_EQ(Sql("SELECT lfd FROM borvenda_journal_zaehler"), "4");
}

// Two processes appending at once: every row once, the numbers 1 to n without a gap.
TEST_P(JournalStoreTest, TwoProcessesRecordingAtOnceLoseNoRowAndWriteNoneTwice) {
  constexpr int kEach = 150;
  std::vector<pid_t> pids;
  for (int worker = 0; worker < 2; ++worker) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // A journal of its own: what the parent holds (a connection) is not the child's.
      store::pg::ServerJournal ownServer(conninfo, 10);
      store::JournalFile ownFile(store::JournalFilePath());
      for (int i = 0; i < kEach; ++i) {
        JournalRow row = Letter("W" + std::to_string(worker) + "-" + std::to_string(i));
        store::journal::Stamp(row);
        std::string message;
        if (!(Server() ? ownServer.Record(row, message) : ownFile.Append(row, message))) _exit(1);
      }
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (const pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<JournalRow> rows = Rows();
  ASSERT_EQ(rows.size(), 2u * kEach);
  std::set<std::string> names;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].lfd, i + 1);
    names.insert(rows[i].name);
  }
  EXPECT_EQ(names.size(), 2u * kEach);
}

// migrate: file to server and back, every field kept; a target with other rows is refused.
TEST_P(JournalStoreTest, MigrateTakesTheJournalBothWaysWithItsStates) {
  if (!Server()) GTEST_SKIP() << "migrate goes between the two stores";
  CDataIni().WriteString(store::kAddressDatabaseKey, "");
  std::string message;
  for (const char* name : {"Eins", "Zwei", "Drei"}) {
    JournalRow row = Letter(name);
    row.batchFile = "C:\\Auftr\xE4ge\\mit\tTab.csv";  // what COPY's text form must escape
    if (std::string(name) == "Drei") row.reprintOf = 1;
    ASSERT_TRUE(store::journal::Record(row, message)) << message;
  }
  ASSERT_EQ(store::journal::SetState(1, PaymentState::kPaid, 20261219, message), store::journal::StateResult::kDone);
  ASSERT_EQ(store::journal::SetState(3, PaymentState::kReturned, 20261220, message),
            store::journal::StateResult::kDone);
  std::string fileRows;
  for (const JournalRow& r : Rows()) fileRows += Dump(r);
  const std::string fileBytes = folder.ReadDataFile("journal.dat");

  CDataIni().WriteString(store::kAddressDatabaseKey, conninfo);
  store::JournalMigration migration = store::MigrateJournal(store::JournalDirection::kToServer);
  ASSERT_EQ(migration.error, "");
  EXPECT_EQ(migration.rows, 3u);
  std::string serverRows;
  for (const JournalRow& r : Rows()) serverRows += Dump(r);
  EXPECT_EQ(serverRows, fileRows);
  // Once more: the same rows are there, nothing is written twice.
  migration = store::MigrateJournal(store::JournalDirection::kToServer);
  EXPECT_EQ(migration.error, "");
  EXPECT_TRUE(migration.same);
  EXPECT_EQ(Sql("SELECT count(*) FROM borvenda_journal"), "3");
  // The numbering goes on after the rows taken over.
  JournalRow fourth = Letter("Vier");
  ASSERT_TRUE(store::journal::Record(fourth, message)) << message;
  EXPECT_EQ(fourth.lfd, 4u);
  migration = store::MigrateJournal(store::JournalDirection::kToServer);
  EXPECT_NE(migration.error.find("enth\xE4lt schon andere Zeilen"), std::string::npos) << migration.error;

  // Back into the file: not over rows that differ, into an empty one whole.
  migration = store::MigrateJournal(store::JournalDirection::kToFile);
  EXPECT_NE(migration.error.find("enth\xE4lt schon andere Zeilen"), std::string::npos) << migration.error;
  EXPECT_TRUE(folder.ReadDataFile("journal.dat") == fileBytes);
  std::filesystem::remove(folder.DataFile("journal.dat"));
  migration = store::MigrateJournal(store::JournalDirection::kToFile);
  ASSERT_EQ(migration.error, "");
  EXPECT_EQ(migration.rows, 4u);
  serverRows.clear();
  for (const JournalRow& r : Rows()) serverRows += Dump(r);
  CDataIni().WriteString(store::kAddressDatabaseKey, "");
  std::string backRows;
  for (const JournalRow& r : Rows()) backRows += Dump(r);
  EXPECT_EQ(backRows, serverRows);
  EXPECT_TRUE(folder.ReadDataFile("journal.dat").substr(0, fileBytes.size()) == fileBytes);
  EXPECT_EQ(folder.ReadDataFile("journal.dat").size(), 4u * store::kJournalRowBytes);
  // A gap in the server's numbers (a row deleted by hand) has no place in the file.
  CDataIni().WriteString(store::kAddressDatabaseKey, conninfo);
  ASSERT_EQ(Sql("DELETE FROM borvenda_journal WHERE lfd = 2"), "");
  std::filesystem::remove(folder.DataFile("journal.dat"));
  migration = store::MigrateJournal(store::JournalDirection::kToFile);
  EXPECT_NE(migration.error.find("Es fehlt die Zeile 2."), std::string::npos) << migration.error;
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("journal.dat")));
}

// What the journal window reads: a reprint's pointer, the rows of a time range, the open sum.
TEST_P(JournalStoreTest, ReprintsRangesAndTheOpenSum) {
  std::string message;
  const int64_t t0 = 1765000000;
  const struct {
    const char* name;
    int64_t time;
    PaymentState state;
    uint32_t reprintOf;
  } rows[] = {{"Eins", t0, PaymentState::kOpen, 0},
              {"Zwei", t0 + 86400, PaymentState::kPaid, 0},
              {"Drei", t0 + 86400 + 60, PaymentState::kOpen, 1},
              {"Vier", t0 + 3 * 86400, PaymentState::kNone, 0}};
  for (const auto& r : rows) {
    JournalRow row = Letter(r.name);
    row.time = r.time;
    row.state = r.state;
    row.reprintOf = r.reprintOf;
    ASSERT_TRUE(store::journal::Record(row, message)) << message;
  }
  const std::vector<JournalRow> all = Rows();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].reprintOf, 1u);
  EXPECT_EQ(all[0].reprintOf, 0u);
  std::vector<std::string> names;
  ASSERT_TRUE(store::journal::ReadRange(
      t0 + 86400, t0 + 2 * 86400, [&](const JournalRow& r) { names.push_back(r.name); }, message))
      << message;
  EXPECT_EQ(names, (std::vector<std::string>{"Zwei", "Drei"}));
  store::journal::OpenTotal open;
  ASSERT_TRUE(store::journal::ReadOpenTotal(open, message)) << message;
  EXPECT_EQ(open.rows, 2u);
  EXPECT_EQ(open.cents, 2 * 4250);
  if (!Server()) return;
  // A database of the version before reprints were kept takes the column on the next access; its
  // rows read as no reprint.
  ASSERT_EQ(Sql("ALTER TABLE borvenda_journal DROP COLUMN nachdruck; UPDATE borvenda_version SET version = 5"), "");
  const auto other = store::MakeAddressStore(conninfo);
  store::Address none;
  EXPECT_EQ(other->Find(1, none), store::Lookup::kMissing);
  EXPECT_EQ(Sql("SELECT version FROM borvenda_version"), std::to_string(store::pg::kSchemaVersion));
  EXPECT_EQ(Sql("SELECT string_agg(nachdruck::text, ',' ORDER BY lfd) FROM borvenda_journal"), "0,0,0,0");
}

// A journal longer than one part of the copy to the server arrives whole and in order.
TEST_P(JournalStoreTest, MigrateTakesALongJournalWhole) {
  if (!Server()) GTEST_SKIP() << "migrate goes between the two stores";
  constexpr uint32_t kRows = 12001;
  std::string bytes(size_t{kRows} * store::kJournalRowBytes, '\0');
  std::string expected;
  for (uint32_t i = 0; i < kRows; ++i) {
    JournalRow row = Letter("Kunde " + std::to_string(i));
    row.lfd = i + 1;
    row.time = 1765000000 + i;
    row.state = static_cast<PaymentState>(i % 4);
    row.parcelLfd = i % 4 == 0 ? i : 0;
    ASSERT_TRUE(store::EncodeJournalRow(row, reinterpret_cast<uint8_t*>(&bytes[size_t{i} * store::kJournalRowBytes])));
    expected += Dump(row);
  }
  folder.WriteDataFile("journal.dat", bytes);
  const store::JournalMigration migration = store::MigrateJournal(store::JournalDirection::kToServer);
  ASSERT_EQ(migration.error, "");
  EXPECT_EQ(migration.rows, kRows);
  std::string rows;
  for (const JournalRow& r : Rows()) rows += Dump(r);
  EXPECT_TRUE(rows == expected) << rows.size() << " / " << expected.size();
  EXPECT_EQ(Sql("SELECT lfd FROM borvenda_journal_zaehler"), std::to_string(kRows));
}

}  // namespace
