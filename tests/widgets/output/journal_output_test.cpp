// Forms that went out without a window, found in the journal: the real executable, real files,
// the real CUPS queue and a disk that is really full.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "cups_queue.h"
#include "store/journal.h"
#include "tests/support/pg_test_server.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/small_tmpfs.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "time/date.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::RunBorvenda;
using output_test::RunResult;
using store::JournalRow;
using store::PaymentState;

const char* const kSender =
    "[GLOBAL]\r\n"
    "Name=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n"
    "Bank=Musterbank Berlin\r\nInhaber=Erika Beispiel\r\n"
    "Iban=DE02120300000000202051\r\nBic=BYLADEM1001\r\nGebuehr=200\r\n";

// A letter, a parcel (with its voucher) and a form for abroad.
const char* const kOrders =
    "formular;name;name2;strasse;stadt;verwendung;verwendung2;betrag\n"
    "0;Anna Beispiel;;Am Markt 1;04109 Leipzig;Rechnung 17;;19,99\n"
    "1;Firma Krämer;Jürgen Weiß;Hauptstraße 12;80331 München;Rechnung 118;Kunde 4711;1.234,56\n"
    "\n"
    "4;Olivia Quast;;Ringstraße 3;1010 Wien;Auftrag 9;Teil 2;7\n";

std::vector<JournalRow> Journal() {
  std::vector<JournalRow> rows;
  std::string error;
  EXPECT_TRUE(store::journal::Read([&](const JournalRow& row) { rows.push_back(row); }, error)) << error;
  return rows;
}

std::string Today() {
  CDate today;
  today.SetToday();
  return today.Format();
}

class JournalOutput : public ::testing::Test {
 protected:
  void SetUp() override { folder_.WriteDataFile("data.ini", kSender); }
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(folder_.Path() / name, std::ios::binary) << content;
    return (folder_.Path() / name).string();
  }
  TempProgramFolder folder_;
};

// The rows of the order list above, whatever went where: kind, recipient, line, amounts, state.
void ExpectOrderRows(const std::vector<JournalRow>& rows, const std::string& list) {
  ASSERT_EQ(rows.size(), 4u);
  struct Expected {
    int kind;
    const char* name;
    uint32_t line;
    int64_t amount, fee;
    PaymentState state;
  };
  // The fee only on the form that prints amount plus fee; the voucher follows its parcel's row.
  const Expected expected[] = {
      {0, "Anna Beispiel", 2, 1999, 0, PaymentState::kOpen},
      {1, "Firma Kr\xE4mer", 3, 123456, 200, PaymentState::kOpen},
      {2, "Firma Kr\xE4mer", 3, 123456, 0, PaymentState::kNone},
      {4, "Olivia Quast", 5, 700, 0, PaymentState::kOpen},
  };
  std::map<int, const JournalRow*> byKind;
  for (const JournalRow& row : rows) byKind[row.kind] = &row;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(byKind.count(e.kind));
    const JournalRow& row = *byKind[e.kind];
    EXPECT_EQ(row.name, e.name);
    EXPECT_EQ(row.batchFile, list);
    EXPECT_EQ(row.batchLine, e.line);
    EXPECT_EQ(row.amountCents, e.amount);
    EXPECT_EQ(row.feeCents, e.fee);
    EXPECT_EQ(row.totalCents, e.amount + e.fee);
    EXPECT_EQ(row.state, e.state);
    EXPECT_EQ(row.datum, Today());
    EXPECT_FALSE(row.workstation.empty());
  }
  EXPECT_EQ(byKind[2]->parcelLfd, byKind[1]->lfd);
  EXPECT_EQ(byKind[1]->name2, "J\xFCrgen Wei\xDF");
  EXPECT_EQ(byKind[1]->verwendung2, "Kunde 4711");
}

TEST_F(JournalOutput, PdfFilesAreRecordedAsFiles) {
  const std::string list = Write("auftraege.csv", kOrders);
  RunResult run = RunBorvenda(folder_.Path(), "--pdf liste.pdf --batch auftraege.csv");
  ASSERT_EQ(0, run.exitCode) << run.err;
  std::vector<JournalRow> rows = Journal();
  ExpectOrderRows(rows, list);
  for (const JournalRow& row : rows) {
    EXPECT_TRUE(row.toFile);
    EXPECT_EQ(row.output, (folder_.Path() / "liste.pdf").string());
    EXPECT_EQ(row.jobId, 0);
  }

  Write("eintrag.txt", "name=Bert Muster\nstadt=12345 Musterstadt\nbetrag=5000\n");
  run = RunBorvenda(folder_.Path(), "--pdf einzeln.pdf --form 0 --entry eintrag.txt");
  ASSERT_EQ(0, run.exitCode) << run.err;
  // A preview picture is no form that went out.
  run = RunBorvenda(folder_.Path(), "--png bild.png --form 0 --entry eintrag.txt");
  ASSERT_EQ(0, run.exitCode) << run.err;
  rows = Journal();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].lfd, 5u);
  EXPECT_EQ(rows[4].name, "Bert Muster");
  EXPECT_EQ(rows[4].amountCents, 5000);
  EXPECT_TRUE(rows[4].toFile);
  EXPECT_EQ(rows[4].output, (folder_.Path() / "einzeln.pdf").string());
  EXPECT_TRUE(rows[4].batchFile.empty());
}

// With the address database the program without a window records into its journal table.
TEST_F(JournalOutput, OnTheServerStoreTheFormsGoIntoItsTable) {
  std::string why;
  testing_pg::TestServer* server = testing_pg::TestServer::Get(why);
  if (!server) GTEST_SKIP() << why;
  const std::string conninfo = server->CreateDatabase();
  folder_.WriteDataFile("data.ini", std::string(kSender) + "Adressdatenbank=" + conninfo + "\r\n");
  const std::string list = Write("auftraege.csv", kOrders);
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf liste.pdf --batch auftraege.csv");
  ASSERT_EQ(0, run.exitCode) << run.err;
  ExpectOrderRows(Journal(), list);
  EXPECT_EQ(server->Query(conninfo,
                          "SELECT string_agg(lfd || ':' || formular || ':' || paket, ',' ORDER BY lfd) "
                          "FROM borvenda_journal"),
            "1:0:0,2:1:0,3:2:2,4:4:0");
  EXPECT_FALSE(fs::exists(folder_.DataFile("journal.dat")));
}

TEST_F(JournalOutput, PrintedBatchAndSingleFormCarryTheirJobNumbers) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  const std::string list = Write("auftraege.csv", kOrders);
  size_t before = cups.Jobs().size();
  RunResult run = RunBorvenda(folder_.Path(), "--print --printer " + cups.Queue() + " --batch auftraege.csv");
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::vector<std::string> jobs = cups.WaitForJobs(before, 4);
  ASSERT_EQ(jobs.size(), 4u);
  std::vector<JournalRow> rows = Journal();
  ExpectOrderRows(rows, list);
  // Each row names the job its paper went out in, and that job is the one of its kind.
  const std::map<int, std::string> titles = {{0, "Borvenda – 1 × Nachnahmebrief"},
                                             {1, "Borvenda – 1 × Nachnahmepaket"},
                                             {2, "Borvenda – 1 × Inkassobeleg"},
                                             {4, "Borvenda – 1 × Auslandsbeleg"}};
  std::set<int> ids;
  for (const JournalRow& row : rows) {
    SCOPED_TRACE(row.kind);
    EXPECT_FALSE(row.toFile);
    EXPECT_EQ(row.output, cups.Queue());
    ASSERT_GT(row.jobId, 0);
    ids.insert(row.jobId);
    const fs::path job = fs::path(jobs[0]).parent_path() / ("job-" + std::to_string(row.jobId) + ".pdf");
    EXPECT_TRUE(fs::exists(job)) << job;
    EXPECT_EQ(CupsQueue::Title(job.string()), titles.at(row.kind));
  }
  EXPECT_EQ(ids.size(), 4u);

  Write("eintrag.txt", "name=Bert Muster\nstadt=12345 Musterstadt\nbetrag=5000\n");
  before = cups.Jobs().size();
  run = RunBorvenda(folder_.Path(), "--print --printer " + cups.Queue() + " --form 4 --entry eintrag.txt");
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::string single = cups.WaitForJob(before);
  ASSERT_FALSE(single.empty());
  rows = Journal();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4].kind, 4);
  EXPECT_EQ(rows[4].output, cups.Queue());
  EXPECT_EQ("job-" + std::to_string(rows[4].jobId) + ".pdf", fs::path(single).filename().string());
}

// A shop's export read through a profile: a bad row (line 3), a row its filter leaves out
// (line 5), a parcel with its voucher (line 4) and a form for abroad (line 6).
const char* const kProfiles = "[Eigen]\nname={Name}\nstadt={Ort}\nbetrag={Summe}\nformular={Art}\nnur.Zahlung=COD\n";
const char* const kExport =
    "Name;Ort;Summe;Art;Zahlung\n"
    "Anna;04109 Leipzig;1;0;COD\n"
    "Bernd;80331 M\xC3\xBCnchen;x;0;COD\n"
    "Clara;01067 Dresden;2;1;COD\n"
    "Dora;50667 K\xC3\xB6ln;3;0;Vorkasse\n"
    "Emil;1010 Wien;4;4;COD\n";

struct Recorded {
  int kind;
  std::string name;
  uint32_t line;
};

// The rows a run added to the journal, in the order they were recorded.
std::vector<Recorded> AddedSince(size_t before) {
  std::vector<Recorded> added;
  const std::vector<JournalRow> rows = Journal();
  for (size_t i = before; i < rows.size(); ++i) added.push_back({rows[i].kind, rows[i].name, rows[i].batchLine});
  return added;
}

// "kind/name/line" of each row: a difference shows which row.
std::string Describe(const std::vector<Recorded>& rows) {
  std::string text;
  for (const Recorded& r : rows) text += std::to_string(r.kind) + "/" + r.name + "/" + std::to_string(r.line) + " ";
  return text;
}

// Only the rows that went out are recorded: not those a profile's filter, --skip-bad or
// --nur-formular left out, and the list is read through the same profile as for the output.
TEST_F(JournalOutput, OnlyTheRowsOutputAreRecorded) {
  folder_.WriteDataFile("profile.ini", kProfiles);
  Write("shop.csv", kExport);
  Write("eigen.csv",
        "name;stadt;betrag;formular\nAnna;04109 Leipzig;1;0\nBernd;04109 Leipzig;x;0\nClara;04109 Leipzig;2;1\n");
  const struct {
    const char* args;
    std::vector<Recorded> recorded;
  } runs[] = {
      {"--pdf a.pdf --batch shop.csv --profil Eigen --skip-bad",
       {{0, "Anna", 2}, {1, "Clara", 4}, {2, "Clara", 4}, {4, "Emil", 6}}},
      {"--pdf b.pdf --batch shop.csv --profil Eigen --skip-bad --nur-formular 1", {{1, "Clara", 4}}},
      {"--pdf c.pdf --batch shop.csv --profil Eigen --skip-bad --nur-formular 2", {{2, "Clara", 4}}},
      {"--pdf d.pdf --batch eigen.csv --skip-bad", {{0, "Anna", 2}, {1, "Clara", 4}, {2, "Clara", 4}}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.args);
    const size_t before = Journal().size();
    const RunResult result = RunBorvenda(folder_.Path(), run.args);
    ASSERT_EQ(3, result.exitCode) << result.err;
    EXPECT_EQ(std::string::npos, result.err.find("Journal")) << result.err;
    EXPECT_EQ(Describe(run.recorded), Describe(AddedSince(before)));
  }
}

TEST_F(JournalOutput, PrintedThroughAProfileOnlyTheSentRowsAreRecorded) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  folder_.WriteDataFile("profile.ini", kProfiles);
  Write("shop.csv", kExport);
  const size_t before = cups.Jobs().size();
  const RunResult run =
      RunBorvenda(folder_.Path(), "--print --printer " + cups.Queue() + " --batch shop.csv --profil Eigen --skip-bad");
  ASSERT_EQ(3, run.exitCode) << run.err;
  ASSERT_EQ(cups.WaitForJobs(before, 4).size(), 4u);
  EXPECT_EQ(Describe({{0, "Anna", 2}, {1, "Clara", 4}, {2, "Clara", 4}, {4, "Emil", 6}}), Describe(AddedSince(0)));
  for (const JournalRow& row : Journal()) {
    EXPECT_EQ(row.output, cups.Queue());
    EXPECT_GT(row.jobId, 0);
  }
}

TEST_F(JournalOutput, FullDiskLeavesTheJournalAndTheReportSaysSo) {
  SmallTmpfs disk(folder_.Path() / "daten", 64 * 1024);
  if (!disk.Available()) GTEST_SKIP() << disk.WhyNot();
  folder_.WriteDataFile("data.ini", kSender);
  Write("eintrag.txt", "name=Bert Muster\nstadt=12345 Musterstadt\nbetrag=5000\n");
  // Four rows fill the journal's first page of the disk.
  for (int i = 0; i < 4; ++i) {
    const RunResult run = RunBorvenda(folder_.Path(), "--pdf einzeln.pdf --form 0 --entry eintrag.txt");
    ASSERT_EQ(0, run.exitCode) << run.err;
    ASSERT_TRUE(run.err.empty()) << run.err;
  }
  const std::string before = folder_.ReadDataFile("journal.dat");
  ASSERT_EQ(before.size(), 4096u);
  disk.Fill();
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf voll.pdf --form 0 --entry eintrag.txt");
  // The PDF is written all the same (outside the full disk); the journal is as it was.
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_TRUE(fs::exists(folder_.Path() / "voll.pdf"));
  EXPECT_NE(run.err.find("Das Formular wurde nicht ins Journal eingetragen."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Festplatte voll"), std::string::npos) << run.err;
  EXPECT_TRUE(folder_.ReadDataFile("journal.dat") == before);
  // A list counts every form it could not record, the voucher of a parcel too.
  Write("liste.csv", "name;stadt;betrag;formular\nAnna;12345 Musterstadt;10;0\nBert;12345 Musterstadt;20;1\n");
  const RunResult batch = RunBorvenda(folder_.Path(), "--pdf liste.pdf --batch liste.csv");
  EXPECT_EQ(0, batch.exitCode) << batch.err;
  EXPECT_NE(batch.err.find("3 Formulare wurden nicht ins Journal eingetragen."), std::string::npos) << batch.err;
  EXPECT_TRUE(folder_.ReadDataFile("journal.dat") == before);
  disk.Unfill();
}

}  // namespace
