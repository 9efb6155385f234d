// The address store interface, one table of cases run against both stores: the address file
// and the address database on a real PostgreSQL server.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "settings/data_ini.h"
#include "store/address_csv.h"
#include "store/address_store.h"
#include "store/printed_entry.h"
#include "tests/support/pg_test_server.h"
#include "tests/unit/store/store_test_util.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;
using store::AddressEntry;
using store::AddressStore;
using store::Lookup;

// One address already present before a test: its number, and whether its place is occupied. An
// unoccupied seed is a free place in the file and is left out entirely for the server.
struct Seed {
  int32_t nummer;
  bool occupied;
};

// Each TEST_P runs twice, with the parameter "file" or "server". Every branch on GetParam() marks
// where the two stores are expected to differ.
class AddressStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // For the server, a fresh database is created per test and its connection string is written
  // under the address database key before Open is called. A missing test server skips the test
  // with the reason Get reports. Both stores must then open with kCreate and report kReady.
  void SetUp() override {
    if (GetParam() == "server") {
      std::string why;
      testing_pg::TestServer* server = testing_pg::TestServer::Get(why);
      if (!server) GTEST_SKIP() << why;
      conninfo = server->CreateDatabase();
      CDataIni().WriteString(store::kAddressDatabaseKey, conninfo);
    }
    std::string message;
    ASSERT_EQ(Store().Open(AddressStore::Access::kCreate, message), AddressStore::OpenState::kReady) << message;
  }
  AddressStore& Store() { return store::GetAddressStore(); }

  // Addresses that are already there, as the file holds them (free places included) or as a
  // migration hands them to the server.
  void SeedWith(const std::vector<Seed>& seeds) {
    // The file gets one raw record per seed, in the given order, with Nummer and Extern both set
    // to the seed's number. Free places stay in the file as unoccupied records.
    if (GetParam() == "file") {
      std::string bytes;
      for (const Seed& s : seeds) bytes += RawAddress(s.occupied ? 1 : 0, s.nummer, s.nummer, "Alt");
      folder.WriteDataFile("formadr.dat", bytes);
      return;
    }
    // The server only receives occupied seeds as records. Its highest number still counts every
    // seed, free or not.
    std::vector<store::Address> records;
    int32_t highest = 0;
    for (const Seed& s : seeds) {
      // Seeds from kNumberLimit on are left out of the highest number. For example, seeds {1, 2, 9
      // free} give highest 9, so the next number is 10 even though 9 was never handed over.
      if (s.nummer < store::kNumberLimit) highest = std::max(highest, s.nummer);
      if (!s.occupied) continue;
      store::Address r;
      r.Nummer = s.nummer;
      r.Extern = s.nummer;
      r.Name = "Alt";
      records.push_back(r);
    }
    // TakeOver must write exactly the occupied seeds, no more and no fewer.
    ASSERT_EQ(Store().TakeOver(records, highest).written, records.size());
  }

  // The recalled number 0 and the empty change question make this a plain new store. The given
  // city goes into the fourth text. The result is the number the store assigned.
  int32_t StoreNew(const std::string& name, const std::string& stadt = "") {
    const store::StoredEntry stored = store::StorePrintedEntry(Store(), {name, "", "", stadt, "", "", "", ""}, 0, {});
    EXPECT_TRUE(stored.Stored()) << stored.reason;
    return stored.nummer;
  }

  // The visitor returns true so the walk continues. Numbers are collected in the order the store
  // visits them, which the case tables expect to be ascending.
  std::vector<int32_t> Hits(const std::string& term) {
    std::vector<int32_t> hits;
    EXPECT_TRUE(Store().Search(term, [&](const store::Address& r) {
      hits.push_back(r.Nummer);
      return true;
    }));
    return hits;
  }

  // The whole content as CSV text. Comparing this before and after a failed import shows that
  // nothing was added, changed or removed.
  std::string ListCsv() {
    std::string csv;
    EXPECT_TRUE(Store().List([&](const store::Address& r) {
      csv += store::AddressCsvRow(r);
      return true;
    }));
    return csv;
  }

  // The temporary program folder that holds formadr.dat for the file store.
  TempProgramFolder folder;
  // Error messages recorded during the test; several tests require it to stay empty.
  RecordedMessages messages;
  // The connection string of this test's database; it stays empty for the file store.
  std::string conninfo;
};

// A table of seeds and the number the next new address gets. The expected values fit one more than
// the larger of the highest counted number and the count of seeds. For example, {1, 30000005}
// gives max(1, 2) + 1 = 3.
TEST_P(AddressStoreTest, NewNumbersFollowOneRule) {
  const struct {
    const char* what;
    std::vector<Seed> seeds;
    int32_t next;
  } cases[] = {
      {"empty", {}, 1},
      {"after the highest", {{1, true}, {2, true}, {7, true}}, 8},
      {"a deleted highest is never given again", {{1, true}, {2, true}, {9, false}}, 10},
      {"numbers from the limit on do not count, but the count does", {{1, true}, {30000005, true}}, 3},
      {"only numbers above the limit", {{30000001, true}, {30000002, true}, {30000003, true}}, 4},
  };
  // Each case starts from nothing: a new database for the server, or no formadr.dat for the file.
  // The second new address must follow directly on the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    if (GetParam() == "server") {
      std::string why;
      // Only reached after SetUp found a server, so Get is not checked again here.
      conninfo = testing_pg::TestServer::Get(why)->CreateDatabase();
      CDataIni().WriteString(store::kAddressDatabaseKey, conninfo);
    } else {
      std::filesystem::remove(folder.DataFile("formadr.dat"));
    }
    SeedWith(c.seeds);
    EXPECT_EQ(StoreNew("Neu"), c.next);
    EXPECT_EQ(StoreNew("Neu2"), c.next + 1);
  }
  // The streamed front() is only evaluated when the check fails, that is, when errors is
  // non-empty.
  EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
}

// Deleting the highest number 3 does not free it for reuse: the next address gets 4, and after
// deleting 1 the next gets 5. Deleting a number twice, a number never given (77) or 0 all report
// kMissing. At the end 2, 4 and 5 remain, so the count is 3.
TEST_P(AddressStoreTest, DeleteTakesOnlyThatNumberAndNumbersAreNeverReused) {
  ASSERT_EQ(StoreNew("Eins"), 1);
  ASSERT_EQ(StoreNew("Zwei"), 2);
  ASSERT_EQ(StoreNew("Drei"), 3);
  EXPECT_EQ(Store().Delete(3), Lookup::kFound);
  EXPECT_EQ(Store().Delete(3), Lookup::kMissing);
  EXPECT_EQ(Store().Delete(77), Lookup::kMissing);
  EXPECT_EQ(Store().Delete(0), Lookup::kMissing);
  EXPECT_EQ(StoreNew("Vier"), 4);
  EXPECT_EQ(Store().Delete(1), Lookup::kFound);
  EXPECT_EQ(StoreNew("Fünf"_cp.data()), 5);
  store::Address r;
  // Number 1 stays missing; Fünf got 5, not the freed 1.
  EXPECT_EQ(Store().Find(1, r), Lookup::kMissing);
  ASSERT_EQ(Store().Find(2, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Zwei");
  uint64_t count = 0;
  std::string error;
  ASSERT_TRUE(Store().Count(count, error)) << error;
  EXPECT_EQ(count, 3u);
}

// Restore puts a deleted address back with the same texts, dates and Extern, as long as its number
// is free. A held number yields kGone and writes nothing.
TEST_P(AddressStoreTest, ADeletedAddressIsRestoredUnderItsNumberWhileNoOtherTookIt) {
  ASSERT_EQ(StoreNew("Eins"), 1);
  ASSERT_EQ(StoreNew("Zwei", "10115 Berlin"), 2);
  ASSERT_EQ(StoreNew("Drei"), 3);
  store::Address two;
  ASSERT_EQ(Store().Find(2, two), Lookup::kFound);
  ASSERT_EQ(Store().Delete(2), Lookup::kFound);
  // The copy taken by Find before the delete is what gets restored.
  EXPECT_EQ(Store().Restore(two).state, store::HeldWrite::State::kDone);
  store::Address back;
  ASSERT_EQ(Store().Find(2, back), Lookup::kFound);
  EXPECT_TRUE(store::SameTextsAndDates(back, two));
  EXPECT_EQ(back.Extern, two.Extern);
  // Held again: a second restore stores nothing, and the numbering goes on where it was.
  EXPECT_EQ(Store().Restore(two).state, store::HeldWrite::State::kGone);
  EXPECT_EQ(StoreNew("Vier"), 4);
  // Deleted again and a new address stored meanwhile: the file gives the new one the freed place,
  // so the old one can no longer come back there; the server keeps the number free.
  ASSERT_EQ(Store().Delete(2), Lookup::kFound);
  EXPECT_EQ(StoreNew("Fünf"_cp.data()), 5);
  const store::HeldWrite late = Store().Restore(two);
  // File: Fünf took the place of 2, so the late restore is kGone and four addresses remain (1, 3,
  // 4, 5). Server: 2 was still free, so it comes back and five remain.
  EXPECT_EQ(late.state, GetParam() == "file" ? store::HeldWrite::State::kGone : store::HeldWrite::State::kDone);
  uint64_t count = 0;
  std::string error;
  ASSERT_TRUE(Store().Count(count, error)) << error;
  EXPECT_EQ(count, GetParam() == "file" ? 4u : 5u);
  ASSERT_EQ(Store().Find(5, back), Lookup::kFound);
  EXPECT_EQ(back.Name, "Fünf"_cp);
  EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
}

// StorePrintedEntry with a recalled number asks the change question only when a relevant text
// differs. The counter shows how often it was asked.
TEST_P(AddressStoreTest, RecalledAddressIsUpdatedWhileItHoldsItsNumber) {
  ASSERT_EQ(StoreNew("Anna Alt", "Bonn"), 1);
  int questions = 0;
  bool answer = false;
  const store::ChangeQuestion ask = [&] {
    ++questions;
    return answer;
  };
  const AddressEntry changed{"Anna Neu", "", "", "Bonn", "", "", "", ""};
  // No: printed again, texts as they were.
  EXPECT_EQ(store::StorePrintedEntry(Store(), changed, 1, ask).nummer, 1);
  store::Address r;
  ASSERT_EQ(Store().Find(1, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Anna Alt");
  EXPECT_FALSE(r.Gedruckt.IsEmpty());
  // Yes: the new texts under the same Nummer.
  answer = true;
  EXPECT_EQ(store::StorePrintedEntry(Store(), changed, 1, ask).nummer, 1);
  ASSERT_EQ(Store().Find(1, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Anna Neu");
  // Letter case alone is no change, nor are the purpose lines and the date of the consignment:
  // no question, and those go in.
  EXPECT_EQ(
      store::StorePrintedEntry(Store(), {"ANNA NEU", "", "", "BONN", "", "Rechnung 2", "Kunde 7", "18.12.2026"}, 1, ask)
          .nummer,
      1);
  EXPECT_EQ(questions, 2);
  ASSERT_EQ(Store().Find(1, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Anna Neu");
  EXPECT_EQ(r.Verwendung, "Rechnung 2");
  EXPECT_EQ(r.Verwendung2, "Kunde 7");
  EXPECT_EQ(r.Einlieferungsdatum, "18.12.2026");
  // No to a changed address still takes the consignment's purpose.
  answer = false;
  // A new street with answer no: the street is not taken, but the purpose lines and date are. The
  // empty second purpose line clears the stored "Kunde 7".
  EXPECT_EQ(
      store::StorePrintedEntry(Store(), {"Anna Neu", "", "Weg 3", "Bonn", "", "Rechnung 3", "", "19.12.2026"}, 1, ask)
          .nummer,
      1);
  EXPECT_EQ(questions, 3);
  ASSERT_EQ(Store().Find(1, r), Lookup::kFound);
  EXPECT_EQ(r.Strasse, "");
  EXPECT_EQ(r.Verwendung, "Rechnung 3");
  EXPECT_EQ(r.Verwendung2, "");
  EXPECT_EQ(r.Einlieferungsdatum, "19.12.2026");
  // Deleted before the print: stored as a new address.
  ASSERT_EQ(Store().Delete(1), Lookup::kFound);
  // The recalled number 1 no longer exists, so the entry is stored new and gets 2; the deleted 1
  // is not reused.
  const store::StoredEntry again = store::StorePrintedEntry(Store(), changed, 1, ask);
  EXPECT_EQ(again.nummer, 2);
  ASSERT_EQ(Store().Find(2, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Anna Neu");
}

// The expected hits show search as a case-insensitive substring match within each single text. ß
// matches ss, and each umlaut matches its spelling with e, in both directions.
TEST_P(AddressStoreTest, SearchComparesAsTheWindowDoes) {
  const std::vector<AddressEntry> entries = {
      {"Müller GmbH"_cp.data(), "", "Hauptstraße 5"_cp.data(), "12345 Ärzen"_cp.data(), "", "", "", ""},
      {"Schloss Allee", "", "", "Bonn", "", "Rechnung 100%", "", ""},
      {"MÜLLERSTR"_cp.data(), "", "", "", "Österreich"_cp.data(), "", "", "a_b"},
      {"Jörg"_cp.data(), "", "", "", "", "", "", ""},
      {"Kühne"_cp.data(), "", "", "", "", "", "", ""},
      {"KUEHNE", "", "", "Moenchengladbach", "", "", "", ""},
  };
  // Six addresses, numbered 1 to 6 in this order.
  for (const AddressEntry& e : entries) ASSERT_TRUE(store::StorePrintedEntry(Store(), e, 0, {}).Stored());
  const struct {
    std::string term;
    std::vector<int32_t> hits;
  } cases[] = {
      {"müller"_cp.data(), {1, 3}},
      {"MÜLLER"_cp.data(), {1, 3}},
      {"ärzen"_cp.data(), {1}},
      {"strasse", {1}},
      {"STRAßE"_cp.data(), {1}},
      {"schloß"_cp.data(), {2}},
      {"ß"_cp.data(), {1, 2}},
      {"s", {1, 2, 3}},
      {"", {1, 2, 3, 4, 5, 6}},
      // Umlauts and their spellings with e find each other, as ß and ss do.
      {"kuehne", {5, 6}},
      {"Kühne"_cp.data(), {5, 6}},
      {"mönchengladbach"_cp.data(), {6}},
      {"muellerstr", {3}},
      {"aerzen", {1}},
      {"joerg", {4}},
      {"ü"_cp.data(), {1, 3, 5, 6}},
      {"ku", {5, 6}},    // ends inside ü
      {"ehne", {5, 6}},  // starts inside ü
      {"ehn", {5, 6}},
      {"kühn"_cp.data(), {5, 6}},
      {"kuhne", {}},
      {"%", {2}},
      {"_", {3}},
      {"gmbhhaupt", {}},  // never across two texts
      {"jö"_cp.data(), {4}},
      {"nirgends", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("term " + c.term);
    EXPECT_EQ(Hits(c.term), c.hits);
  }
  // A visitor that has seen enough stops the walk.
  int seen = 0;
  // The visitor returns false on its second call, which stops the walk. Search still reports
  // success.
  EXPECT_TRUE(Store().Search("", [&](const store::Address&) { return ++seen < 2; }));
  EXPECT_EQ(seen, 2);
}

// Quotes, backslashes, SQL-like text and line breaks in a term are matched as plain characters. A
// term that looks like an SQL statement simply finds nothing.
TEST_P(AddressStoreTest, TermsWithQuotesBackslashesAndLineBreaksAreTakenAsTheyStand) {
  const std::vector<AddressEntry> entries = {
      {"O'Brien \\ Söhne"_cp.data(), "", "", "", "", "", "", ""},
      {"x", "y", "", "", "", "", "", ""},
      {"Zeile\neins", "", "", "", "", "", "", ""},
  };
  // Numbered 1 to 3. The third has a line break inside its name, which "e\ne" must find.
  for (const AddressEntry& e : entries) ASSERT_TRUE(store::StorePrintedEntry(Store(), e, 0, {}).Stored());
  const struct {
    std::string term;
    std::vector<int32_t> hits;
  } cases[] = {
      {"o'brien \\ s"_cp.data(), {1}},
      {"\\", {1}},
      {"'", {1}},
      {"'); DELETE FROM adressen; --", {}},
      {"x\ny", {}},  // the line break between two texts is no text's
      {"e\ne", {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("term " + c.term);
    EXPECT_EQ(Hits(c.term), c.hits);
  }
  EXPECT_EQ(Hits("").size(), 3u);
}

// Import numbers its records after the highest number given so far, like single stores. An empty
// import writes nothing.
TEST_P(AddressStoreTest, ImportIsNumberedLikeSingleStores) {
  ASSERT_EQ(StoreNew("Vorher"), 1);
  std::vector<store::Address> none;
  EXPECT_EQ(Store().Import(none).written, 0u);
  std::vector<store::Address> records(3);
  // Nummer is not set on these records; the store assigns 2, 3 and 4.
  for (size_t i = 0; i < records.size(); ++i) records[i].Name = "Import " + std::to_string(i);
  const store::ImportOutcome outcome = Store().Import(records);
  ASSERT_EQ(outcome.written, 3u) << outcome.error;
  // The three imported addresses took 2 to 4, so the next single store gets 5.
  EXPECT_EQ(StoreNew("Nachher"), 5);
  store::Address r;
  ASSERT_EQ(Store().Find(4, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Import 2");
  // Extern follows the assigned number, here 4.
  EXPECT_EQ(r.Extern, 4);
}

// Addresses "Import 0", "Import 1", ... handed out in parts of varying size; with failAt, the
// part that would reach that address fails instead.
class CountingSource : public store::AddressSource {
 public:
  // count is how many addresses the source gives in total; failAt is the address index the source
  // must not reach.
  CountingSource(size_t count, size_t failAt) : count_(count), failAt_(failAt) {}
  size_t Count() const override { return count_; }
  // The part size varies with given_: 1000 + given_ % 3001, capped by max and by what remains.
  // With max not limiting, the parts from given_ 0 are 1000, 2000, 4000, 1998 and then 1002 (at
  // 8998, 8998 % 3001 = 2996 caps at the 1002 left). With failAt 9000, that last part would reach
  // 10000 > 9000, so it fails after 8998 addresses were handed out.
  bool Next(size_t max, std::vector<store::Address>& addresses, std::string& error) override {
    addresses.clear();
    // Once everything is given, count_ - given_ is 0: an empty part with success.
    const size_t part = std::min({max, count_ - given_, size_t{1000} + given_ % 3001});
    if (given_ + part > failAt_) {
      error = "Die Quelle ist kaputt.";
      return false;
    }
    for (size_t i = 0; i < part; ++i) addresses.emplace_back().Name = "Import " + std::to_string(given_ + i);
    given_ += part;
    return true;
  }

 private:
  size_t count_, failAt_, given_ = 0;
};

// Seeds 1 and 3 are occupied, and 2 is a free place (file) or a counted-but-absent number
// (server).
TEST_P(AddressStoreTest, ImportFromASourceInPartsIsAllOrNothing) {
  SeedWith({{1, true}, {2, false}, {3, true}});
  const std::string before = ListCsv();
  const std::string bytesBefore = GetParam() == "file" ? folder.ReadDataFile("formadr.dat") : "";
  CountingSource failing(10000, 9000);
  const store::ImportOutcome failed = Store().ImportFrom(failing);
  EXPECT_EQ(failed.written, 0u);
  EXPECT_EQ(failed.error, "Die Quelle ist kaputt.");
  EXPECT_EQ(ListCsv(), before);
  if (GetParam() == "file") {
    EXPECT_EQ(folder.ReadDataFile("formadr.dat"), bytesBefore);
    // A failed import also leaves no formadr.dat.import behind.
    EXPECT_FALSE(std::filesystem::exists(folder.DataFile("formadr.dat.import")));
  }

  CountingSource whole(10000, SIZE_MAX);
  const store::ImportOutcome outcome = Store().ImportFrom(whole);
  ASSERT_EQ(outcome.written, 10000u) << outcome.error;
  store::Address r;
  // The new numbers start after 3, so the 10000 imports take 4 to 10003.
  ASSERT_EQ(Store().Find(4, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Import 0");
  ASSERT_EQ(Store().Find(10003, r), Lookup::kFound);
  EXPECT_EQ(r.Name, "Import 9999");
  EXPECT_EQ(r.Extern, 10002);  // the freed place's Extern 2 is given once the place is taken
  EXPECT_EQ(StoreNew("Nachher"), 10004);
}

// Rows given in parts of two; read number failRead (1 = the first) fails at row failAt.
class RowsSource : public store::AddressSource {
 public:
  // failRead counts reads: 1 is the first pass, and each Rewind starts the next.
  RowsSource(std::vector<store::Address> rows, size_t failAt, int failRead = 1)
      : rows_(std::move(rows)), failAt_(failAt), failRead_(failRead) {}
  size_t Count() const override { return rows_.size(); }
  // At most two rows per call. When the current read is failRead and the next row index is failAt,
  // the call fails, even if rows were already added to this part.
  bool Next(size_t max, std::vector<store::Address>& addresses, std::string& error) override {
    addresses.clear();
    for (size_t n = std::min({max, size_t{2}, rows_.size() - given_}); n > 0; --n) {
      if (read_ == failRead_ && given_ == failAt_) {
        error = "Die Quelle ist kaputt.";
        return false;
      }
      addresses.push_back(rows_[given_++]);
    }
    return true;
  }
  // Starts the rows again from the first and counts one more read, so a store that reads twice can
  // be made to fail on its second pass.
  bool Rewind(std::string&) override {
    given_ = 0;
    ++read_;
    return true;
  }

 private:
  std::vector<store::Address> rows_;
  size_t failAt_, given_ = 0;
  int failRead_, read_ = 1;
};

// ImportUpdating matches rows to held numbers. The expected result has 2 unchanged rows (1, 3), 2
// updated (2 text, 4 date), and 2 added. The addition of number 0 and number 77, which the book
// does not hold, get new numbers 5 and 6.
TEST_P(AddressStoreTest, ImportByNumberUpdatesWhatTheBookHoldsAndAddsTheRest) {
  for (const char* name : {"Anna", "Bernd", "Carl", "Dora"}) StoreNew(name, "Bonn");
  std::vector<store::Address> stored;
  ASSERT_TRUE(Store().List([&](const store::Address& r) {
    stored.push_back(r);
    return true;
  }));
  ASSERT_EQ(stored.size(), 4u);
  // Copying stored[0] keeps every field the row does not set equal to the stored address, so only
  // Nummer, Name and Stadt can differ. Extern 0 is not taken over, since the stored Extern stays.
  const auto row = [&](int32_t nummer, const std::string& name, const std::string& stadt) {
    store::Address a = stored[0];
    a.Nummer = nummer;
    a.Extern = 0;
    a.Name = name;
    a.Stadt = stadt;
    return a;
  };
  store::Address dated = stored[3];
  dated.Extern = 0;
  CDate printed;
  // Set(day, month, year): this formats as 03.04.2021 below.
  ASSERT_TRUE(printed.Set(3, 4, 2021));
  dated.Gedruckt = printed;
  const std::vector<store::Address> rows = {
      row(1, "Anna", "Bonn"),      // as stored
      row(2, "Bernd", "K\xF6ln"),  // a text changed
      row(3, "Carl", "Bonn"),      // as stored
      dated,                       // a date changed
      row(0, "Neu", ""),           // no number
      row(77, "Fremd", ""),        // a number the book does not hold
  };
  const std::string before = ListCsv();
  const std::string bytesBefore = GetParam() == "file" ? folder.ReadDataFile("formadr.dat") : "";

  // All or nothing: a source failing after the first part was stored leaves everything as it was.
  // The file reads the rows twice (first to see which change) and stores on the second read, in
  // parts of 4096: the changes of the first part are on disk when the second fails.
  std::vector<store::Address> many = rows;
  for (int i = 0; i < 5000; ++i) many.push_back(row(0, "Viele " + std::to_string(i), ""));
  // 5006 rows; the failure comes at row index 4500, on read 2 for the file and on read 1 for the
  // server.
  RowsSource failing(many, 4500, GetParam() == "file" ? 2 : 1);
  const store::ImportOutcome failed = Store().ImportUpdating(failing);
  EXPECT_EQ(failed.written, 0u);
  EXPECT_EQ(failed.error, "Die Quelle ist kaputt.");
  EXPECT_EQ(ListCsv(), before);
  if (GetParam() == "file") {
    EXPECT_EQ(folder.ReadDataFile("formadr.dat"), bytesBefore);
  }
  // The same held number twice cannot be decided.
  RowsSource twice({row(2, "Bernd", "Bonn"), row(2, "Berndt", "Bonn")}, SIZE_MAX);
  const store::ImportOutcome refused = Store().ImportUpdating(twice);
  EXPECT_EQ(refused.written, 0u);
  // A number that appears twice is refused as a whole, and the book stays as before.
  EXPECT_NE(refused.error.find("Die Nummer 2 steht mehrmals in der Datei"), std::string::npos) << refused.error;
  EXPECT_EQ(ListCsv(), before);

  RowsSource source(rows, SIZE_MAX);
  const store::ImportOutcome outcome = Store().ImportUpdating(source);
  ASSERT_EQ(outcome.written, 6u) << outcome.error;
  EXPECT_EQ(outcome.updated, 2u);
  EXPECT_EQ(outcome.added, 2u);
  EXPECT_EQ(outcome.unchanged, 2u);
  std::vector<std::string> seen;
  ASSERT_TRUE(Store().List([&](const store::Address& r) {
    seen.push_back(std::to_string(r.Nummer) + " " + std::to_string(r.Extern) + " " + r.Name + " " + r.Stadt + " " +
                   r.Gedruckt.Format());
    return true;
  }));
  // The Gedruckt date that StoreNew gave every address, which is today.
  const std::string today = stored[0].Gedruckt.Format();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"1 1 Anna Bonn " + today, "2 2 Bernd K\xF6ln " + today, "3 3 Carl Bonn " + today,
                                      "4 4 Dora Bonn 03.04.2021", "5 5 Neu  " + today, "6 6 Fremd  " + today}));
  store::Address r;
  EXPECT_EQ(Store().Find(77, r), Lookup::kMissing);

  // Forced new: every row gets a number of its own.
  RowsSource again(rows, SIZE_MAX);
  // ImportFrom ignores the numbers, so all six rows are added: 6 + 6 = 12.
  ASSERT_EQ(Store().ImportFrom(again).written, 6u);
  uint64_t count = 0;
  std::string error;
  ASSERT_TRUE(Store().Count(count, error)) << error;
  EXPECT_EQ(count, 12u);
}

// ImportUnknown stores only recipients not already held. Name, street and city are compared
// without regard to letter case, and repeats within the batch collapse into one. Here ß and ss
// count as different, unlike in search. A matched address keeps its own purpose line.
TEST_P(AddressStoreTest, RecipientsOfABatchAreStoredOnceWhateverTheLetterCase) {
  ASSERT_GT(StoreNew("K\xFChne GmbH", "K\xF6ln"), 0);
  store::Address stored;
  ASSERT_EQ(Store().Find(1, stored), Lookup::kFound);
  // The literal is split so that \xDF is not continued by the hex digit "a" of "allee".
  stored.Strasse =
      "Schlo\xDF"
      "allee 3";
  ASSERT_EQ(Store().UpdateIfHeld(stored).state, store::HeldWrite::State::kDone);
  const auto recipient = [](const std::string& name, const std::string& strasse, const std::string& stadt,
                            const std::string& verwendung) {
    store::Address a;
    a.Name = name;
    a.Strasse = strasse;
    a.Stadt = stadt;
    a.Verwendung = verwendung;
    return a;
  };
  const std::vector<store::Address> batch = {
      recipient("K\xDCHNE GMBH",
                "SCHLO\xDF"
                "ALLEE 3",
                "k\xF6ln", "Bestellung 1"),                                     // stored, other case
      recipient("Anna", "", "Bonn", "Bestellung 2"),                            // new
      recipient("anna", "", "BONN", "Bestellung 3"),                            // the one before again
      recipient("Anna", "Weg 1", "Bonn", "Bestellung 4"),                       // another street: new
      recipient("K\xFChne GmbH", "Schlossallee 3", "K\xF6ln", "Bestellung 5"),  // ss is not \xDF: new
  };
  const std::string before = ListCsv();
  const std::string bytesBefore = GetParam() == "file" ? folder.ReadDataFile("formadr.dat") : "";
  // The failure is at row index 3, the fourth row, in the second part of two.
  RowsSource failing(batch, 3);
  const store::ImportOutcome failed = Store().ImportUnknown(failing);
  EXPECT_EQ(failed.written, 0u);
  // A failed batch reports no counts at all, not even unchanged ones.
  EXPECT_EQ(failed.added + failed.unchanged, 0u);
  EXPECT_EQ(failed.error, "Die Quelle ist kaputt.");
  EXPECT_EQ(ListCsv(), before);
  if (GetParam() == "file") {
    EXPECT_EQ(folder.ReadDataFile("formadr.dat"), bytesBefore);
  }

  RowsSource source(batch, SIZE_MAX);
  const store::ImportOutcome outcome = Store().ImportUnknown(source);
  // Written: Anna, Anna with a street, and the ss spelling. Unchanged: the stored company and the
  // second Anna.
  ASSERT_EQ(outcome.written, 3u) << outcome.error;
  EXPECT_EQ(outcome.added, 3u);
  EXPECT_EQ(outcome.unchanged, 2u);
  std::vector<std::string> seen;
  const auto list = [&] {
    seen.clear();
    EXPECT_TRUE(Store().List([&](const store::Address& r) {
      seen.push_back(std::to_string(r.Nummer) + " " + r.Name + "|" + r.Strasse + "|" + r.Stadt + "|" + r.Verwendung);
      return true;
    }));
    return seen;
  };
  const std::vector<std::string> expected = {
      "1 K\xFChne GmbH|Schlo\xDF"
      "allee 3|K\xF6ln|",
      "2 Anna||Bonn|Bestellung 2", "3 Anna|Weg 1|Bonn|Bestellung 4",
      "4 K\xFChne GmbH|Schlossallee 3|K\xF6ln|Bestellung 5"};
  EXPECT_EQ(list(), expected);

  // The same batch once more stores nothing new.
  RowsSource again(batch, SIZE_MAX);
  const store::ImportOutcome second = Store().ImportUnknown(again);
  EXPECT_EQ(second.error, "");
  EXPECT_EQ(second.written, 0u);
  EXPECT_EQ(second.added, 0u);
  // A second run writes nothing and counts all five recipients as unchanged.
  EXPECT_EQ(second.unchanged, 5u);
  EXPECT_EQ(list(), expected);
}

// Every import checks each text against its field length before writing anything. The message
// names the 1-based row, the field and the limit. ImportUpdating adds the number when the row has
// one.
TEST_P(AddressStoreTest, OverlongTextsAreRefusedTheSameWayByEveryImport) {
  ASSERT_EQ(StoreNew("Anna", "Bonn"), 1);
  const std::string before = ListCsv();
  std::vector<store::Address> rows(3);
  rows[0].Name = "Gut";
  rows[1].Name2 = std::string(39, 'n');  // as long as it may be
  rows[2].Name2 = std::string(40, 'n');
  const std::string name2 = "Adresse 3, Feld Name2: Der Text ist l\xE4nger als 39 Zeichen.";
  const auto refused = [&](const std::vector<store::Address>& given, auto import) {
    RowsSource source(given, SIZE_MAX);
    // import is a pointer to one of the three import members, called on the store.
    const store::ImportOutcome outcome = (Store().*import)(source);
    EXPECT_EQ(outcome.written, 0u);
    EXPECT_EQ(outcome.added + outcome.updated + outcome.unchanged, 0u);
    return outcome.error;
  };
  // Row 3's Name2 at 40 bytes is one too many; row 2's 39 passes.
  EXPECT_EQ(refused(rows, &AddressStore::ImportFrom), name2);
  EXPECT_EQ(refused(rows, &AddressStore::ImportUpdating), name2);
  EXPECT_EQ(refused(rows, &AddressStore::ImportUnknown), name2);
  rows[2].Name2.clear();
  rows[2].Nummer = 1;
  rows[2].Land = std::string(30, 'l');
  EXPECT_EQ(refused(rows, &AddressStore::ImportUpdating),
            "Adresse 3 (Nummer 1), Feld Land: Der Text ist l\xE4nger als 29 Zeichen.");
  // TakeOver refuses with the same message, followed by a repair hint. find() == 0 requires the
  // message to start the error.
  if (GetParam() == "server") {
    // A file whose text fills its field (no terminator) is not taken over in part.
    const store::ImportOutcome taken = Store().TakeOver(rows, 1);
    EXPECT_EQ(taken.written, 0u);
    EXPECT_EQ(taken.error.find("Adresse 3 (Nummer 1), Feld Land: Der Text ist l\xE4nger als 29 Zeichen. "
                               "\"borvenda-adressen check --repair\" k\xFCrzt ihn in der Adressdatei."),
              0u)
        << taken.error;
  }
  EXPECT_EQ(ListCsv(), before);
}

// Each text is stored up to one byte less than its field: Name, Strasse and Name2 keep 39, Land
// 29, Verwendung 27 and Einlieferungsdatum 19. Bytes at or above 0x80, tabs, backslashes and
// quotes come back unchanged.
TEST_P(AddressStoreTest, TextsKeepExactlyWhatTheFileHolds) {
  // Each text cut to its field less one byte; every byte of the code page kept.
  const std::string name = std::string(36, 'x') + "äöüßÄÖ"_cp.data();
  // 39 bytes, from 0x80 through 0xA6.
  std::string odd;  // every byte from 0x80 on, the five unused ones included
  for (int c = 0x80; c < 0x80 + 39; ++c) odd += static_cast<char>(c);
  AddressEntry e{name,
                 odd,
                 std::string(50, 's'),
                 "Stadt\tmit Tab",
                 std::string(40, 'l'),
                 std::string(30, 'v'),
                 "\\N; \"x\"",
                 std::string(25, 'd')};
  ASSERT_EQ(store::StorePrintedEntry(Store(), e, 0, {}).nummer, 1);
  store::Address r;
  ASSERT_EQ(Store().Find(1, r), Lookup::kFound);
  // 36 x plus six code-page bytes make 42, of which the first 39 are kept.
  EXPECT_EQ(r.Name, name.substr(0, 39));
  EXPECT_EQ(r.Name2, odd);
  EXPECT_EQ(r.Strasse, std::string(39, 's'));
  EXPECT_EQ(r.Stadt, "Stadt\tmit Tab");
  EXPECT_EQ(r.Land, std::string(29, 'l'));
  EXPECT_EQ(r.Verwendung, std::string(27, 'v'));
  EXPECT_EQ(r.Verwendung2, "\\N; \"x\"");
  EXPECT_EQ(r.Einlieferungsdatum, std::string(19, 'd'));
  CDate today;
  today.SetToday();
  EXPECT_TRUE(r.Angelegt.Equals(today));
  EXPECT_TRUE(r.Gedruckt.Equals(today));
  // Typ 0, Symbol -1 and Extern equal to the number are what a new printed entry gets.
  EXPECT_EQ(r.Typ, 0);
  EXPECT_EQ(r.Symbol, -1);
  EXPECT_EQ(r.Extern, 1);
  // The rows a list gives are the ones an export writes: the same on both stores.
  const std::string csv = ListCsv();
  // With one address, List must give exactly that address's export row on both stores.
  EXPECT_EQ(csv, store::AddressCsvRow(r));
}

// The file store names its data file; the server names its local address and PostgreSQL.
TEST_P(AddressStoreTest, DescriptionNamesTheStore) {
  const std::string description = Store().Description();
  if (GetParam() == "file") {
    EXPECT_NE(description.find("formadr.dat"), std::string::npos) << description;
  } else {
    EXPECT_NE(description.find("127.0.0.1"), std::string::npos) << description;
    EXPECT_NE(description.find("PostgreSQL"), std::string::npos) << description;
  }
}

// Each instance is named by its parameter, so test names end in /file or /server.
INSTANTIATE_TEST_SUITE_P(BothStores, AddressStoreTest, ::testing::Values("file", "server"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
