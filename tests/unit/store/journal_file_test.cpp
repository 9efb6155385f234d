// The journal file: rows whole or absent, shared by real processes, a disk that is really full.

#include "store/file/journal_file.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "store/file/journal.h"
#include "tests/unit/settings/small_tmpfs.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

using store::JournalFile;
using store::JournalRow;
using store::PaymentState;

JournalRow SampleRow(const std::string& name, uint32_t line = 0) {
  JournalRow row;
  row.time = 1765000000;
  row.workstation = "kasse-2";
  row.kind = 3;
  row.name = name;
  row.name2 = "z. Hd. M\xFCller";  // code page 1252
  row.strasse =
      "Hauptstra\xDF"
      "e 1";
  row.stadt = "12345 Musterstadt";
  row.land = "DE";
  row.verwendung = "Bestellung 4711";
  row.verwendung2 = "Kunde 17";
  row.datum = "17.12.2026";
  row.amountCents = 123456;
  row.feeCents = 200;
  row.totalCents = 123656;
  row.nummer = 42;
  row.output = "Buero";
  row.jobId = 77;
  row.batchFile = "/tmp/auftraege.csv";
  row.batchLine = line;
  row.state = PaymentState::kOpen;
  row.parcelLfd = 0;
  return row;
}

std::vector<JournalRow> ReadAll(JournalFile& journal) {
  std::vector<JournalRow> rows;
  std::string error;
  EXPECT_TRUE(journal.Read([&](const JournalRow& row) { rows.push_back(row); }, error)) << error;
  return rows;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(JournalFile, AppendsAndReadsEveryField) {
  TempProgramFolder folder;
  JournalFile journal(store::JournalFilePath());
  EXPECT_EQ(journal.Path(), folder.DataFile("journal.dat").string());
  EXPECT_TRUE(ReadAll(journal).empty());  // no file yet: no rows, no error

  JournalRow parcel = SampleRow("Erika Mustermann", 3);
  std::string error;
  ASSERT_TRUE(journal.Append(parcel, error)) << error;
  JournalRow voucher = SampleRow("Erika Mustermann", 3);
  voucher.kind = 4;
  voucher.toFile = true;
  voucher.output = "/home/u/gutschein.pdf";
  voucher.jobId = 0;
  voucher.parcelLfd = parcel.lfd;
  voucher.state = PaymentState::kNone;
  ASSERT_TRUE(journal.Append(voucher, error)) << error;
  EXPECT_EQ(parcel.lfd, 1u);
  EXPECT_EQ(voucher.lfd, 2u);
  EXPECT_EQ(std::filesystem::file_size(folder.DataFile("journal.dat")), 2 * store::kJournalRowBytes);

  const std::vector<JournalRow> rows = ReadAll(journal);
  ASSERT_EQ(rows.size(), 2u);
  const JournalRow& a = rows[0];
  EXPECT_EQ(a.lfd, 1u);
  EXPECT_EQ(a.time, parcel.time);
  EXPECT_EQ(a.workstation, "kasse-2");
  EXPECT_EQ(a.kind, 3);
  EXPECT_EQ(a.name2, "z. Hd. M\xFCller");
  EXPECT_EQ(a.strasse,
            "Hauptstra\xDF"
            "e 1");
  EXPECT_EQ(a.verwendung2, "Kunde 17");
  EXPECT_EQ(a.datum, "17.12.2026");
  EXPECT_EQ(a.amountCents, 123456);
  EXPECT_EQ(a.feeCents, 200);
  EXPECT_EQ(a.totalCents, 123656);
  EXPECT_EQ(a.nummer, 42);
  EXPECT_FALSE(a.toFile);
  EXPECT_EQ(a.output, "Buero");
  EXPECT_EQ(a.jobId, 77);
  EXPECT_EQ(a.batchFile, "/tmp/auftraege.csv");
  EXPECT_EQ(a.batchLine, 3u);
  EXPECT_EQ(a.state, PaymentState::kOpen);
  EXPECT_EQ(rows[1].parcelLfd, 1u);
  EXPECT_TRUE(rows[1].toFile);
  EXPECT_EQ(rows[1].output, "/home/u/gutschein.pdf");
  EXPECT_EQ(rows[1].kind, 4);
}

TEST(JournalFile, RowTooLongIsRefusedAndNothingWritten) {
  TempProgramFolder folder;
  JournalFile journal(store::JournalFilePath());
  JournalRow row = SampleRow("A");
  row.output = std::string(2000, 'x');
  std::string error;
  EXPECT_FALSE(journal.Append(row, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(ReadAll(journal).empty());
}

TEST(JournalFile, PaymentStateIsTheOnlyChange) {
  TempProgramFolder folder;
  JournalFile journal(store::JournalFilePath());
  std::string error;
  for (const char* name : {"A", "B"}) {
    JournalRow row = SampleRow(name);
    ASSERT_TRUE(journal.Append(row, error)) << error;
  }
  const std::string before = Bytes(folder.DataFile("journal.dat"));
  EXPECT_EQ(journal.SetState(2, PaymentState::kPaid, 20261218, error), JournalFile::StateResult::kDone) << error;
  EXPECT_EQ(journal.SetState(3, PaymentState::kPaid, 20261218, error), JournalFile::StateResult::kNoSuchRow);
  EXPECT_EQ(journal.SetState(0, PaymentState::kPaid, 20261218, error), JournalFile::StateResult::kNoSuchRow);

  const std::vector<JournalRow> rows = ReadAll(journal);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].state, PaymentState::kOpen);
  EXPECT_EQ(rows[1].state, PaymentState::kPaid);
  EXPECT_EQ(rows[1].paidDate, 20261218);
  EXPECT_EQ(rows[1].name, "B");
  const std::string after = Bytes(folder.DataFile("journal.dat"));
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    const size_t inRow = i % store::kJournalRowBytes;
    const bool stateByte = i >= store::kJournalRowBytes && inRow >= store::kJournalStateOffset &&
                           inRow < store::kJournalStateOffset + store::kJournalStateBytes;
    if (!stateByte) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
}

// Rows written before reprints were recorded (the bytes of that version, kept in tests/data) read
// as they were, with no reprint, and take their payment state as before.
TEST(JournalFile, RowsOfTheEarlierFormatReadWithoutAReprint) {
  TempProgramFolder folder;
  folder.WriteDataFile("journal.dat",
                       Bytes(std::filesystem::path(BORVENDA_TEST_DATA) / "journal" / "two_rows_before_reprints.dat"));
  JournalFile journal(store::JournalFilePath());
  std::vector<JournalRow> rows = ReadAll(journal);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "M\xFCller GmbH");
  EXPECT_EQ(rows[0].jobId, 301);
  EXPECT_EQ(rows[0].totalCents, 2200);
  EXPECT_EQ(rows[0].reprintOf, 0u);
  EXPECT_EQ(rows[1].parcelLfd, 1u);
  EXPECT_EQ(rows[1].reprintOf, 0u);
  std::string error;
  EXPECT_EQ(journal.SetState(1, PaymentState::kPaid, 20261218, error), JournalFile::StateResult::kDone) << error;
  JournalRow next = SampleRow("neu");
  next.reprintOf = 1;
  ASSERT_TRUE(journal.Append(next, error)) << error;
  rows = ReadAll(journal);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].state, PaymentState::kPaid);
  EXPECT_EQ(rows[2].reprintOf, 1u);
}

TEST(JournalFile, ReprintPointerWhereTheTextsLeaveRoom) {
  uint8_t bytes[store::kJournalRowBytes];
  JournalRow row = SampleRow("A");
  row.reprintOf = 17;
  ASSERT_TRUE(store::EncodeJournalRow(row, bytes));
  JournalRow back;
  ASSERT_TRUE(store::DecodeJournalRow(bytes, back));
  EXPECT_EQ(back.reprintOf, 17u);

  // Texts that fill the row to its checksum leave no room: such a row, as rows written before the
  // pointer existed, reads as no reprint, and a reprint with texts that long is refused.
  JournalRow full = SampleRow("A");
  const size_t otherTexts = full.workstation.size() + full.name.size() + full.name2.size() + full.strasse.size() +
                            full.stadt.size() + full.land.size() + full.verwendung.size() + full.verwendung2.size() +
                            full.datum.size() + full.output.size();
  full.batchFile = std::string(1016 - 64 - 11 * 2 - otherTexts, 'x');
  ASSERT_TRUE(store::EncodeJournalRow(full, bytes));
  ASSERT_TRUE(store::DecodeJournalRow(bytes, back));
  EXPECT_EQ(back.reprintOf, 0u);
  EXPECT_EQ(back.batchFile, full.batchFile);
  full.reprintOf = 3;
  EXPECT_FALSE(store::EncodeJournalRow(full, bytes));
}

// The rows of a time range, found by halving: rows a few seconds out of order (two copies
// waiting for each other's lock) and a damaged row in between do not lose a row of the range.
TEST(JournalFile, ReadRangeFindsTheRowsOfItsTimes) {
  TempProgramFolder folder;
  JournalFile journal(store::JournalFilePath());
  const int64_t day = 86400, t0 = 1765000000;
  // name: its time
  const std::vector<std::pair<std::string, int64_t>> written = {
      {"d0a", t0},
      {"d0b", t0 + 100},
      {"d1a", t0 + day},
      {"d1b", t0 + day + 50},
      {"d1c", t0 + day + 40},  // a copy that took its time before waiting for the lock
      {"d2a", t0 + 2 * day},
      {"d5a", t0 + 5 * day},
      {"d5b", t0 + 5 * day + 1},
      {"d9a", t0 + 9 * day}};
  std::string error;
  for (const auto& [name, time] : written) {
    JournalRow row = SampleRow(name);
    row.time = time;
    ASSERT_TRUE(journal.Append(row, error)) << error;
  }
  const auto range = [&](int64_t from, int64_t to) {
    std::vector<std::string> names;
    std::string e;
    EXPECT_TRUE(journal.ReadRange(
        from, to, [&](const JournalRow& row) { names.push_back(row.name); }, e))
        << e;
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(range(t0 + day, t0 + 2 * day), (Names{"d1a", "d1b", "d1c"}));
  EXPECT_EQ(range(t0 + day + 45, t0 + day + 60), (Names{"d1b"}));
  EXPECT_EQ(range(t0 + 3 * day, t0 + 5 * day), Names{});
  EXPECT_EQ(range(t0 + 5 * day, t0 + 100 * day), (Names{"d5a", "d5b", "d9a"}));
  EXPECT_EQ(range(0, t0 + 1), (Names{"d0a"}));
  EXPECT_EQ(range(t0 + 10 * day, t0 + 11 * day), Names{});

  // Damage the row the halving looks at first, and another one.
  std::string bytes = Bytes(folder.DataFile("journal.dat"));
  bytes[4 * store::kJournalRowBytes + 200] ^= 0x55;  // d1c
  bytes[6 * store::kJournalRowBytes + 200] ^= 0x55;  // d5a
  folder.WriteDataFile("journal.dat", bytes);
  EXPECT_EQ(range(t0 + day, t0 + 2 * day), (Names{"d1a", "d1b"}));
  EXPECT_EQ(range(t0 + 5 * day, t0 + 6 * day), (Names{"d5b"}));
  EXPECT_EQ(range(t0 + 2 * day, t0 + 3 * day), (Names{"d2a"}));

  std::filesystem::remove(folder.DataFile("journal.dat"));
  EXPECT_EQ(range(0, t0 * 2), Names{});  // no journal yet: no rows, no error
}

// What a copy killed halfway or a damaged disk can leave, and what reading, appending and the
// check make of it.
TEST(JournalFile, TornAndDamagedRows) {
  struct Case {
    const char* what;
    size_t tornBytes;       // bytes of a row left at the end
    bool corruptLastWhole;  // the last whole-sized row has a wrong byte
    bool corruptMiddle;     // the first row has a wrong byte
  };
  const Case cases[] = {
      {"a part of a row at the end", 300, false, false},
      {"a full-sized torn row at the end", 0, true, false},
      {"both", 17, true, false},
      {"a damaged row in the middle", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder folder;
    JournalFile journal(store::JournalFilePath());
    std::string error;
    for (const char* name : {"A", "B", "C"}) {
      JournalRow row = SampleRow(name);
      ASSERT_TRUE(journal.Append(row, error)) << error;
    }
    std::string bytes = Bytes(folder.DataFile("journal.dat"));
    if (c.corruptMiddle) bytes[100] ^= 0x55;
    if (c.corruptLastWhole) bytes[2 * store::kJournalRowBytes + 100] ^= 0x55;
    bytes += bytes.substr(0, c.tornBytes);
    folder.WriteDataFile("journal.dat", bytes);

    const size_t whole = 3 - (c.corruptLastWhole ? 1 : 0) - (c.corruptMiddle ? 1 : 0);
    EXPECT_EQ(ReadAll(journal).size(), whole);

    JournalFile::CheckResult check;
    ASSERT_TRUE(journal.Check(false, check, error)) << error;
    EXPECT_EQ(check.rows, whole);
    EXPECT_EQ(check.damaged, c.corruptMiddle ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
    EXPECT_EQ(check.tornBytes, c.tornBytes + (c.corruptLastWhole ? store::kJournalRowBytes : 0));
    EXPECT_TRUE(Bytes(folder.DataFile("journal.dat")) == bytes);  // a check alone changes nothing

    ASSERT_TRUE(journal.Check(true, check, error)) << error;
    EXPECT_EQ(check.repaired, check.tornBytes > 0);
    const uint32_t expectedNext = c.corruptLastWhole ? 3 : 4;
    EXPECT_EQ(std::filesystem::file_size(folder.DataFile("journal.dat")), (expectedNext - 1) * store::kJournalRowBytes);

    // Put the torn end back: the next append writes over it all the same.
    folder.WriteDataFile("journal.dat", bytes);
    JournalRow next = SampleRow("D");
    ASSERT_TRUE(journal.Append(next, error)) << error;
    EXPECT_EQ(next.lfd, expectedNext);
    EXPECT_EQ(std::filesystem::file_size(folder.DataFile("journal.dat")), expectedNext * store::kJournalRowBytes);
    const std::vector<JournalRow> rows = ReadAll(journal);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().name, "D");
    EXPECT_EQ(rows.size(), whole + 1);
  }
}

// Children that append rows "<child>" with line numbers 1, 2, ... until done or killed.
pid_t AppendingChild(const std::string& path, int child, uint32_t count) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    JournalFile journal(path);
    std::string error;
    for (uint32_t line = 1; count == 0 || line <= count; ++line) {
      JournalRow row = SampleRow("child " + std::to_string(child), line);
      if (!journal.Append(row, error)) ::_exit(1);
    }
    ::_exit(0);
  }
  return pid;
}

// Every row whole, the Lfd 1..n without a gap, and each child's lines 1..k once each.
void ExpectConsistent(JournalFile& journal, std::map<std::string, uint32_t>* linesPerChild = nullptr) {
  JournalFile::CheckResult check;
  std::string error;
  ASSERT_TRUE(journal.Check(false, check, error)) << error;
  EXPECT_TRUE(check.damaged.empty());
  // A row is one write that never crosses a page (1024 bytes at a multiple of 1024), which the
  // kernel finishes even for a process being killed: not even a torn end is left.
  EXPECT_EQ(check.tornBytes, 0u);
  const std::vector<JournalRow> rows = ReadAll(journal);
  std::map<std::string, uint32_t> last;
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].lfd, i + 1);
    uint32_t& seen = last[rows[i].name];
    ASSERT_EQ(rows[i].batchLine, seen + 1) << rows[i].name;  // none lost, none twice
    seen = rows[i].batchLine;
  }
  if (linesPerChild) *linesPerChild = last;
}

TEST(JournalFile, KilledDuringAppendsLeavesWholeRowsOnly) {
  TempProgramFolder folder;
  const std::string path = store::JournalFilePath();
  JournalFile journal(path);
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = AppendingChild(path, round, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  std::map<std::string, uint32_t> lines;
  ExpectConsistent(journal, &lines);
  EXPECT_GT(lines.size(), 0u);
  // Whatever the last kill left, the next append follows the last whole row.
  const size_t before = ReadAll(journal).size();
  JournalRow row = SampleRow("after");
  std::string error;
  ASSERT_TRUE(journal.Append(row, error)) << error;
  EXPECT_EQ(row.lfd, before + 1);
}

TEST(JournalFile, ProcessesAppendingAtOnceLoseNothing) {
  TempProgramFolder folder;
  const std::string path = store::JournalFilePath();
  constexpr int kChildren = 4;
  constexpr uint32_t kRows = 150;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) children.push_back(AppendingChild(path, c, kRows));
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  JournalFile journal(path);
  std::map<std::string, uint32_t> lines;
  ExpectConsistent(journal, &lines);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kChildren));
  for (const auto& [child, count] : lines) EXPECT_EQ(count, kRows) << child;
}

TEST(JournalFile, FullDiskLeavesTheJournalAsItWas) {
  TempProgramFolder folder;
  SmallTmpfs disk(folder.Path() / "daten", 64 * 1024);
  if (!disk.Available()) GTEST_SKIP() << disk.WhyNot();
  JournalFile journal(store::JournalFilePath());
  std::string error;
  // Four rows fill the file's page: the next one needs a new block.
  for (const char* name : {"A", "B", "C", "D"}) {
    JournalRow row = SampleRow(name);
    ASSERT_TRUE(journal.Append(row, error)) << error;
  }
  const std::string before = Bytes(folder.DataFile("journal.dat"));
  disk.Fill();
  JournalRow row = SampleRow("E");
  EXPECT_FALSE(journal.Append(row, error));
  EXPECT_NE(error.find("Festplatte voll"), std::string::npos) << error;
  EXPECT_EQ(row.lfd, 0u);
  EXPECT_TRUE(Bytes(folder.DataFile("journal.dat")) == before);
  disk.Unfill();
  ASSERT_TRUE(journal.Append(row, error)) << error;
  EXPECT_EQ(row.lfd, 5u);
}

}  // namespace
