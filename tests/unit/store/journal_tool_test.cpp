// borvenda-adressen journal: the built executable on a journal written as the print paths write it,
// one table of cases on both stores: the journal file and the journal table of the address
// database on a real PostgreSQL server. The same rows give the same bytes on both.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/data_ini.h"
#include "store/address_store.h"
#include "store/journal.h"
#include "tests/support/pg_test_server.h"
#include "tests/unit/store/store_test_util.h"
#include "tests/unit/store/tool_process.h"
#include "time/date.h"

namespace {

using store::JournalRow;
using store::PaymentState;

// Header line that a listing prints before its rows and an export writes after three leading
// bytes; output is compared against it byte for byte.
const std::string kHeader =
    "Lfd;Zeit;Arbeitsplatz;Formular;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Datum;Betrag;Gebuehr;"
    "Summe;Nummer;Ausgabe;Auftrag;Stand;Art;Auftragsliste;Zeile;Paket;Standdatum;Nachdruck\n";

// Seconds since the epoch for a local wall-clock hour. tm_mon counts from 0 and tm_year from 1900,
// hence the offsets. tm_isdst = -1 lets mktime decide on daylight saving, so the rows list at
// exactly 10:00 and 09:00.
int64_t LocalSeconds(int day, int month, int year, int hour) {
  std::tm parts{};
  parts.tm_mday = day;
  parts.tm_mon = month - 1;
  parts.tm_year = year - 1900;
  parts.tm_hour = hour;
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

// Today's date as CDate formats it. bezahlt and zurueck stamp a row with the day they run, so the
// Standdatum column is matched against this.
std::string Today() {
  CDate today;
  today.SetToday();
  return today.Format();
}

// Each test runs once per store. "file" uses the journal file in the temporary program folder, and
// "server" uses a fresh database on the test PostgreSQL server. SetUp writes the same three rows
// to either store, so they get Lfd 1, 2 and 3 in that order.
class JournalToolTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The connection string is stored under the address database key so the Record calls below and
    // the tool's runs use the new database. Without a server the whole test is skipped.
    if (GetParam() == "server") {
      std::string why;
      server = testing_pg::TestServer::Get(why);
      if (!server) GTEST_SKIP() << why;
      conninfo = server->CreateDatabase();
      CDataIni().WriteString(store::kAddressDatabaseKey, conninfo);
    }
    // A letter printed yesterday, a parcel with its voucher today.
    JournalRow letter;
    letter.time = LocalSeconds(17, 12, 2026, 10);
    letter.workstation = "kasse";
    letter.kind = 0;
    // The name holds the separator, name2 starts with '=' and verwendung contains quotes, so the
    // listing must quote, prefix or double them (see kLetterRow).
    letter.name = "M\xFCller;GmbH";
    letter.name2 = "=1+2";
    letter.stadt = "12345 Musterstadt";
    letter.verwendung = "Rechnung \"17\"";
    letter.datum = "17.12.2026";
    letter.amountCents = 123456;
    letter.totalCents = 123456;
    letter.nummer = 42;
    letter.output = "Buero";
    letter.jobId = 301;
    letter.state = PaymentState::kOpen;
    JournalRow parcel = letter;
    parcel.time = LocalSeconds(18, 12, 2026, 9);
    parcel.kind = 1;
    parcel.name = "Bert";
    parcel.name2.clear();
    parcel.amountCents = 700;
    parcel.feeCents = 200;
    parcel.totalCents = 900;
    parcel.nummer = 0;
    parcel.toFile = true;
    parcel.output = "/tmp/paket.pdf";
    parcel.jobId = 0;
    parcel.batchFile = "/tmp/liste.csv";
    parcel.batchLine = 4;
    // The voucher copies the parcel with no fee and no payment state. parcelLfd 2 points at the
    // parcel, which is numbered 2 because it is recorded second.
    JournalRow voucher = parcel;
    voucher.kind = 2;
    voucher.feeCents = 0;
    voucher.totalCents = 700;
    voucher.state = PaymentState::kNone;
    voucher.parcelLfd = 2;
    std::string message;
    for (JournalRow* row : {&letter, &parcel, &voucher}) ASSERT_TRUE(store::journal::Record(*row, message)) << message;
  }
  // Runs the built executable on the temporary program folder with the given arguments and returns
  // its exit code, standard output and standard error.
  ToolRun Tool(const std::vector<std::string>& args) {
    return FinishTool(folder.Path(), StartTool(folder.Path(), args, ""), "");
  }
  // The listing's Lfd column.
  static std::vector<std::string> Lfds(const std::string& csv) {
    std::vector<std::string> lfds;
    std::istringstream lines(csv);
    std::string line;
    // Skips the header line; each later line contributes the text before its first ';'.
    std::getline(lines, line);
    while (std::getline(lines, line)) lfds.push_back(line.substr(0, line.find(';')));
    return lfds;
  }

  // Every row as the journal reads it: what a command that fails must leave as it was.
  std::string Rows() {
    std::string rows, message;
    EXPECT_TRUE(store::journal::Read(
        [&](const JournalRow& r) {
          // One line per row with lfd, name, numeric state and paid date, which is enough to see
          // any change a refused command might make.
          rows += std::to_string(r.lfd) + "|" + r.name + "|" + std::to_string(static_cast<int>(r.state)) + "|" +
                  std::to_string(r.paidDate) + "\n";
        },
        message))
        << message;
    return rows;
  }

  TempProgramFolder folder;
  testing_pg::TestServer* server = nullptr;
  std::string conninfo;
};

INSTANTIATE_TEST_SUITE_P(BothStores, JournalToolTest, ::testing::Values("file", "server"));

// Row 1 as listed: the name is quoted because of its ';', name2 gets a leading apostrophe, inner
// quotes are doubled, cents show with a decimal comma (123456 as 1234,56), state is offen and
// Druck marks a printed row.
const std::string kLetterRow =
    "1;17.12.2026 10:00:00;kasse;0;\"M\xC3\xBCller;GmbH\";'=1+2;;12345 Musterstadt;;\"Rechnung \"\"17\"\"\";;17.12.2026;"
    "1234,56;0,00;1234,56;42;Buero;301;offen;Druck;;;;;\n";

TEST_P(JournalToolTest, ListsFiltersAndExportsForASpreadsheet) {
  ToolRun run = Tool({"journal"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The header and the letter must come first, so only that prefix is compared; the other rows are
  // searched for.
  EXPECT_EQ(run.out.substr(0, kHeader.size() + kLetterRow.size()), kHeader + kLetterRow);
  EXPECT_NE(run.out.find("\n2;18.12.2026 09:00:00;kasse;1;Bert;;;12345 Musterstadt;;\"Rechnung \"\"17\"\"\";;"
                         "17.12.2026;7,00;2,00;9,00;;/tmp/paket.pdf;;offen;Datei;/tmp/liste.csv;4;;;\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\n3;18.12.2026 09:00:00;kasse;2;Bert;"), std::string::npos) << run.out;
  // Summary check: 1241,56 is the letter's 1234,56 plus the parcel's amount 7,00, not its total
  // 9,00. The voucher's 7,00 is not added again.
  EXPECT_NE(run.out.find(";\xE2\x80\x94;Datei;/tmp/liste.csv;4;2;;\n"), std::string::npos) << run.out;  // "—", parcel 2
  // The voucher's amount is its parcel's: counted once.
  EXPECT_EQ(run.err, "3 Zeilen, Nachnahmen 1241,56 EUR, davon offen 1241,56 EUR.\n");

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lfds;
  };
  // --von 18.12.2026 keeps both rows from 09:00 that day, and --bis 17.12.2026 still takes the
  // letter from 10:00, so a bound covers its whole day. --offen drops the voucher, which has no
  // payment state. A range after every row lists nothing but still exits 0.
  const Case cases[] = {
      {{"journal", "--von", "18.12.2026"}, {"2", "3"}},
      {{"journal", "--bis", "17.12.2026"}, {"1"}},
      {{"journal", "--von", "1.12.2026", "--bis", "31.12.2026", "--offen"}, {"1", "2"}},
      {{"journal", "--von", "19.12.2026"}, {}},
  };
  for (const Case& c : cases) {
    run = Tool(c.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Lfds(run.out), c.lfds) << c.args.back();
  }

  const std::string target = (folder.Path() / "journal.csv").string();
  run = Tool({"journal", "--offen", "--export", target});
  ASSERT_EQ(run.code, 0) << run.err;
  // With --offen the export holds two rows. Its summary goes to standard output, whereas a listing
  // prints the summary to standard error.
  EXPECT_EQ(run.out, "2 Zeilen, Nachnahmen 1241,56 EUR, davon offen 1241,56 EUR nach " + target + " exportiert.\n");
  const std::string exported = ReadWholeFile(target);
  // The exported file carries three extra bytes, then the same header and row 1 as the listing.
  EXPECT_EQ(exported.substr(0, 3 + kHeader.size() + kLetterRow.size()), "\xEF\xBB\xBF" + kHeader + kLetterRow);
  EXPECT_EQ(Lfds(exported.substr(3)), (std::vector<std::string>{"1", "2"}));
}

TEST_P(JournalToolTest, RefusesBadInputAndAnExportIntoTheDataFolder) {
  // Every case must exit 2 and leave the rows as this snapshot has them. This includes bezahlt 1
  // zwei, whose valid first number is not applied once the second is refused.
  const std::string before = Rows();
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"journal", "--von", "32.12.2026"}, "Ungültiges Datum: 32.12.2026 (TT.MM.JJJJ)"},
      {{"journal", "--bis", "1.1.26"}, "Ungültiges Datum: 1.1.26"},
      {{"journal", "--heute"}, "Aufruf: borvenda-adressen journal [--von TT.MM.JJJJ]"},
      {{"journal", "--von"}, "Aufruf: borvenda-adressen journal"},
      {{"journal", "bezahlt"}, "Aufruf: borvenda-adressen journal"},
      {{"journal", "bezahlt", "1", "zwei"}, "Ungültige Nummer: zwei. Es wurde nichts geändert."},
      {{"journal", "zurueck", "0"}, "Ungültige Nummer: 0."},
      {{"journal", "--export", (folder.Path() / "daten" / "j.csv").string()}, "Es wurde nichts exportiert."},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool(c.args);
    EXPECT_EQ(run.code, 2) << c.args.back();
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "daten" / "j.csv"));
  EXPECT_EQ(Rows(), before);
}

TEST_P(JournalToolTest, PaymentStatesAreSetByRowNumber) {
  ToolRun run = Tool({"journal", "bezahlt", "1"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Zeile 1: bezahlt.\n");
  // A row that is missing, or one without money to collect, is named; the others are set.
  run = Tool({"journal", "zurueck", "7", "2", "3"});
  // Exit code 1 when some numbers fail: 7 does not exist and row 3 is the voucher without a
  // payment state. Row 2 is still set to zurück.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "Zeile 2: zurück.\n");
  EXPECT_EQ(run.err, "Keine Zeile 7 im Journal.\nZeile 3 ist keine Nachnahme und hat keinen Zahlungsstand.\n");

  run = Tool({"journal"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find(";bezahlt;Druck;;;;" + Today() + ";\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(";zurück;Datei;/tmp/liste.csv;4;;" + Today() + ";\n"), std::string::npos) << run.out;
  // Nothing is open any more: row 1 is paid, row 2 returned and row 3 never open, so --offen lists
  // no rows.
  EXPECT_EQ(run.err, "3 Zeilen, Nachnahmen 1241,56 EUR, davon offen 0,00 EUR.\n");
  run = Tool({"journal", "--offen"});
  EXPECT_EQ(Lfds(run.out), std::vector<std::string>{});
}

TEST_P(JournalToolTest, CheckFindsATornLastRowAndRepairCutsIt) {
  if (GetParam() == "server") GTEST_SKIP() << "a row on the server is never torn";
  const std::string whole = folder.ReadDataFile("journal.dat");
  // Appends the file's first 100 bytes as a torn last row. check counts the three whole rows,
  // reports the 100 bytes with exit code 1 and leaves the file untouched. Only --repair cuts it
  // back to the earlier bytes exactly.
  folder.WriteDataFile("journal.dat", whole + whole.substr(0, 100));
  ToolRun run = Tool({"check"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find("Journal: 3 Zeilen."), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Journal: 100 Bytes einer unvollständigen letzten Zeile (check --repair schneidet sie ab)."),
            std::string::npos)
      << run.err;
  EXPECT_EQ(folder.ReadDataFile("journal.dat").size(), whole.size() + 100);
  run = Tool({"check", "--repair"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Journal: 100 Bytes einer unvollständigen letzten Zeile abgeschnitten."), std::string::npos)
      << run.out;
  EXPECT_TRUE(folder.ReadDataFile("journal.dat") == whole);
}

TEST_P(JournalToolTest, CheckOnTheServerFindsVouchersWithoutTheirParcelAndAStaleCounter) {
  if (GetParam() == "file") GTEST_SKIP() << "the file's own faults are those of the torn row";
  ToolRun run = Tool({"check"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Journal: 3 Zeilen."), std::string::npos) << run.out;
  // Rows changed by hand: the voucher's parcel gone, the counter set back.
  ASSERT_EQ(server->Query(conninfo,
                          "DELETE FROM borvenda_journal WHERE lfd = 2; "
                          "UPDATE borvenda_journal_zaehler SET lfd = 1"),
            "");
  // With lfd 2 deleted, voucher 3 points at a missing parcel and is reported as damaged. The
  // counter at 1 is below the highest row, 3.
  run = Tool({"check"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("Journal: Zeile 3 ist beschädigt und wird nicht gelesen."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Der Zähler des Journals steht auf 1, die höchste Zeile ist 3"), std::string::npos) << run.err;
  run = Tool({"check", "--repair"});
  EXPECT_NE(run.out.find("die nächste Zeile bekäme eine vergebene Nummer. Repariert."), std::string::npos) << run.out;
  // Repair raises the counter to the highest row, so the next Record gets lfd 4 instead of a
  // number already taken.
  EXPECT_EQ(server->Query(conninfo, "SELECT lfd FROM borvenda_journal_zaehler"), "3");
  JournalRow next;
  std::string message;
  ASSERT_TRUE(store::journal::Record(next, message)) << message;
  EXPECT_EQ(next.lfd, 4u);
}

TEST_P(JournalToolTest, AnUnreachableServerIsSaidAndNothingIsListed) {
  if (GetParam() == "file") GTEST_SKIP() << "no server";
  // Nothing listens on port 1 of the loopback address. Listing and setting a payment state must
  // both exit 1, print nothing to standard output and name the server and database in the error.
  folder.WriteDataFile("data.ini", "[GLOBAL]\r\nAdressdatenbank=host=127.0.0.1 port=1 dbname=borvenda\r\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"journal"}, {"journal", "bezahlt", "1"}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Die Adressdatenbank (Server „127.0.0.1:1“, Datenbank „borvenda“) ist nicht erreichbar"),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
