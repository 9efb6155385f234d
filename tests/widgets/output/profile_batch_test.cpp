// A shop's own export printed through a column profile, run as a user runs it: the real
// executable in a program folder, the manual's example export and profile, the PDF read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cups_queue.h"
#include "pdf_words.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::PdfWord;
using output_test::ReadPdfWords;
using output_test::RunBorvenda;
using output_test::RunResult;

const char* const kSender =
    "[GLOBAL]\r\n"
    "Name=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n"
    "Bank=Musterbank Berlin\r\nInhaber=Erika Beispiel\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

std::string PageText(const std::string& pdf, int page) {
  std::string all;
  for (const PdfWord& w : ReadPdfWords(pdf, nullptr, page)) all += w.text + " ";
  return all;
}

class ProfileBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteDataFile("data.ini", kSender);
    const fs::path manual = fs::path(BORVENDA_SOURCE_DIR) / "handbuch";
    folder_.WriteDataFile("profile.ini", ReadFile(manual / "beispiel-profile.ini"));
    Write("shop.csv", ReadFile(manual / "shop-export.csv"));
  }
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(folder_.Path() / name, std::ios::binary) << content;
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }

  TempProgramFolder folder_;
};

// The export's rows as the program's own order list, made here without the profile: the
// cash-on-delivery rows, German ones on the parcel form (1), the others on the form for abroad (4).
struct Expected {
  std::string csv;
  std::vector<std::string> inland;        // "Vorname Nachname" in list order
  std::vector<std::string> inlandOrders;  // their "Bestellung N"
  std::vector<std::string> abroad;
  std::vector<std::string> filtered;
};

Expected FromExport(const std::string& exported) {
  Expected e;
  e.csv = "formular;name;name2;strasse;stadt;land;verwendung;betrag\n";
  std::stringstream in(exported.substr(3));  // after the byte-order mark
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(0u, line.find("Bestellnummer;Rechnung Vorname;Rechnung Nachname;Firma;Straße;Hausnummer;PLZ;Ort;Land;"
                          "Zahlungsart;Gesamtsumme"));
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = Split(line, ';');
    EXPECT_EQ(11u, f.size()) << line;
    if (f.size() != 11) continue;
    const std::string person = f[1] + " " + f[2];
    std::string pay = f[9];
    for (char& c : pay) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (pay != "nachnahme" && pay != "cod") {
      e.filtered.push_back(person);
      continue;
    }
    const bool inland = f[8].empty() || f[8] == "D" || f[8] == "DE" || f[8] == "Deutschland" || f[8] == "Germany";
    (inland ? e.inland : e.abroad).push_back(person);
    if (inland) e.inlandOrders.push_back("Bestellung " + f[0]);
    e.csv += std::string(inland ? "1" : "4") + ";" + f[3] + ";" + person + ";" + f[4] + " " + f[5] + ";" + f[6] + " " +
             f[7] + ";" + f[8] + ";Bestellung " + f[0] + ";\"" + f[10] + "\"\n";
  }
  return e;
}

TEST_F(ProfileBatch, ManualExampleExportGivesTheSamePagesAsTheProgramsOwnList) {
  const Expected expected = FromExport(ReadFile(Path("shop.csv")));
  // The example has what a day's export has: 30 rows, payment methods mixed, Austria and
  // Switzerland, and a company column mostly empty.
  ASSERT_EQ(30u, expected.inland.size() + expected.abroad.size() + expected.filtered.size());
  ASSERT_EQ(14u, expected.inland.size());
  ASSERT_EQ(5u, expected.abroad.size());

  const RunResult run = RunBorvenda(folder_.Path(), "--pdf shop.pdf --batch shop.csv --profil shop");
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(
      "Seiten 1–14: 14 Nachnahmepakete\nSeiten 15–28: 14 Inkassobelege\nSeiten 29–33: 5 Auslandsbelege\n"
      "19 Empfänger ins Adressbuch übernommen.\nVom Filter des Profils „Shop“ ausgelassen: 11 Zeilen\n",
      run.out);
  EXPECT_EQ("", run.err);

  Write("eigen.csv", expected.csv);
  const RunResult own = RunBorvenda(folder_.Path(), "--pdf eigen.pdf --batch eigen.csv");
  ASSERT_EQ(0, own.exitCode) << own.err;
  int pages = 0, ownPages = 0;
  ReadPdfWords(Path("shop.pdf"), &pages);
  ReadPdfWords(Path("eigen.pdf"), &ownPages);
  ASSERT_EQ(33, pages);
  ASSERT_EQ(33, ownPages);
  for (int page = 1; page <= pages; ++page)
    EXPECT_EQ(PageText(Path("eigen.pdf"), page), PageText(Path("shop.pdf"), page)) << "page " << page;

  // And against the export itself: each person on the pages of its kind, in list order; the
  // voucher of a parcel names its order.
  for (size_t i = 0; i < expected.inland.size(); ++i) {
    EXPECT_NE(std::string::npos, PageText(Path("shop.pdf"), 1 + i).find(expected.inland[i])) << expected.inland[i];
    EXPECT_NE(std::string::npos, PageText(Path("shop.pdf"), 15 + i).find(expected.inlandOrders[i]))
        << expected.inlandOrders[i];
  }
  for (size_t i = 0; i < expected.abroad.size(); ++i)
    EXPECT_NE(std::string::npos, PageText(Path("shop.pdf"), 29 + i).find(expected.abroad[i])) << expected.abroad[i];
  std::string all;
  for (int page = 1; page <= pages; ++page) all += PageText(Path("shop.pdf"), page);
  for (const std::string& person : expected.filtered) EXPECT_EQ(std::string::npos, all.find(person)) << person;
  // Amounts: 19,99 on the first parcel with the fee of 2,00 in the box for both; the Swiss 120,00.
  EXPECT_NE(std::string::npos, PageText(Path("shop.pdf"), 1).find("21,99"));
  EXPECT_NE(std::string::npos, PageText(Path("shop.pdf"), 30).find("120,00"));
  EXPECT_NE(std::string::npos, PageText(Path("shop.pdf"), 30).find("CH"));
  // A company where there is one, the person's name either way.
  EXPECT_NE(std::string::npos, PageText(Path("shop.pdf"), 2).find("Ostermann Elektro GmbH Bernd Ostermann"));
}

TEST_F(ProfileBatch, OnePaperKindAtATime) {
  const RunResult abroad =
      RunBorvenda(folder_.Path(), "--pdf ausland.pdf --batch shop.csv --profil Shop --nur-formular 4");
  ASSERT_EQ(0, abroad.exitCode) << abroad.err;
  EXPECT_EQ(
      "Seiten 1–5: 5 Auslandsbelege\n5 Empfänger ins Adressbuch übernommen.\n"
      "Vom Filter des Profils „Shop“ ausgelassen: 11 Zeilen\n"
      "Nicht ausgegeben (--nur-formular 4): 14 Nachnahmepakete, 14 Inkassobelege\n",
      abroad.out);
  int pages = 0;
  ReadPdfWords(Path("ausland.pdf"), &pages);
  EXPECT_EQ(5, pages);
  EXPECT_NE(std::string::npos, PageText(Path("ausland.pdf"), 1).find("Florian Gruber"));

  // The vouchers that go with the parcels are a paper of their own.
  const RunResult vouchers =
      RunBorvenda(folder_.Path(), "--pdf belege.pdf --batch shop.csv --profil Shop --nur-formular 2");
  ASSERT_EQ(0, vouchers.exitCode) << vouchers.err;
  EXPECT_EQ(0u, vouchers.out.find("Seiten 1–14: 14 Inkassobelege\n")) << vouchers.out;
  // Their recipients go with the parcels, which were not output.
  EXPECT_EQ(std::string::npos, vouchers.out.find("Empfänger")) << vouchers.out;

  const RunResult none = RunBorvenda(folder_.Path(), "--pdf brief.pdf --batch shop.csv --profil Shop --nur-formular 0");
  EXPECT_EQ(2, none.exitCode);
  EXPECT_NE(std::string::npos, none.err.find("keine Formulare der Art „Nachnahmebrief“")) << none.err;
  EXPECT_FALSE(fs::exists(Path("brief.pdf")));
}

TEST_F(ProfileBatch, RecipientsOfTheRowsThatWentOutAreKeptOnce) {
  folder_.WriteDataFile("profile.ini",
                        "[Kunden]\nname2={Name}\nstadt={Ort}\nbetrag={Summe}\nnur.Art=NN\nadressbuch=ja\n");
  Write("liste.csv",
        "Name;Ort;Summe;Art\nAnna;Bonn;1;NN\nANNA;bonn;2;NN\nBernd;Köln;x;NN\nClara;Ulm;3;NN\nDora;Ulm;4;Vorkasse\n");
  RunResult run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch liste.csv --profil Kunden --skip-bad");
  EXPECT_EQ(3, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\n2 Empfänger ins Adressbuch übernommen, 1 war schon gespeichert.\n"))
      << run.out;
  // Only the rows that went out: not the bad one, not the one the filter left out.
  const auto book = [&] { return ReadFile(folder_.Path() / "daten" / "formadr.dat"); };
  std::string stored = book();
  EXPECT_EQ(2u * 344u, stored.size());
  EXPECT_NE(std::string::npos, stored.find("Anna"));
  EXPECT_NE(std::string::npos, stored.find("Clara"));
  EXPECT_EQ(std::string::npos, stored.find("Bernd"));
  EXPECT_EQ(std::string::npos, stored.find("Dora"));

  run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch liste.csv --profil Kunden --skip-bad");
  EXPECT_EQ(3, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\n0 Empfänger ins Adressbuch übernommen, 3 waren schon gespeichert.\n"))
      << run.out;
  EXPECT_EQ(stored, book());

  // A book that cannot take them: said as a warning; the forms count all the same.
  fs::remove(folder_.Path() / "daten" / "formadr.dat");
  fs::create_directory(folder_.Path() / "daten" / "formadr.dat");
  Write("gut.csv", "Name;Ort;Summe;Art\nEmil;Bonn;1;NN\n");
  fs::remove(Path("out.pdf"));
  run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch gut.csv --profil Kunden");
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("Seite 1: 1 Nachnahmebrief\n", run.out);
  EXPECT_EQ(0u,
            run.err.find("borvenda: Warnung: Die Empfänger wurden nicht ins Adressbuch übernommen: Die Adressdatei "))
      << run.err;
  EXPECT_NE(std::string::npos, run.err.find("ist keine gewöhnliche Datei.")) << run.err;
  EXPECT_TRUE(fs::exists(Path("out.pdf")));
}

TEST_F(ProfileBatch, EveryBadRowIsListedAndNothingPrintedUnlessSkipBad) {
  std::string csv = "Name;Summe;Art\nAnna;1;0\nBernd;x;0\nClara;2;7\nDora;3;0\n";
  Write("liste.csv", csv);
  folder_.WriteDataFile("profile.ini", "[Eigen]\nname2={Name}\nbetrag={Summe}\nformular={Art}\n");
  RunResult run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch liste.csv --profil Eigen");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_EQ(
      "borvenda: Die Auftragsliste hat 2 fehlerhafte Zeilen:\n"
      "  Zeile 3, Spalte „Summe“: „x“ ist kein Betrag (Beispiele: 12,50 oder 1.234,56).\n"
      "  Zeile 4, Spalte „Art“: „7“ ist keine Formularart (0 bis 4).\n"
      "  Es wurde nichts ausgegeben; mit --skip-bad werden die 2 fehlerfreien Zeilen ausgegeben.\n",
      run.err);
  EXPECT_FALSE(fs::exists(Path("out.pdf")));

  run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch liste.csv --profil Eigen --skip-bad");
  EXPECT_EQ(3, run.exitCode);
  EXPECT_EQ("Seiten 1–2: 2 Nachnahmebriefe\n", run.out);
  EXPECT_EQ(
      "borvenda: 2 fehlerhafte Zeilen wurden ausgelassen:\n"
      "  Zeile 3, Spalte „Summe“: „x“ ist kein Betrag (Beispiele: 12,50 oder 1.234,56).\n"
      "  Zeile 4, Spalte „Art“: „7“ ist keine Formularart (0 bis 4).\n",
      run.err);
  int pages = 0;
  ReadPdfWords(Path("out.pdf"), &pages);
  ASSERT_EQ(2, pages);
  EXPECT_NE(std::string::npos, PageText(Path("out.pdf"), 1).find("1,00"));
  EXPECT_NE(std::string::npos, PageText(Path("out.pdf"), 2).find("3,00"));

  // The program's own keys are checked the same way: every bad row, not only the first.
  Write("eigen.csv", "name2;betrag;formular\nAnna;1;0\nBernd;1.234;0\nClara;2;9\n");
  run = RunBorvenda(folder_.Path(), "--pdf eigen.pdf --batch eigen.csv");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("\n  Zeile 3, Spalte „betrag“: „1.234“ ist nicht eindeutig")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("\n  Zeile 4, Spalte „formular“: „9“ ist keine Formularart")) << run.err;
  EXPECT_FALSE(fs::exists(Path("eigen.pdf")));

  // Many bad rows: the first hundred by name and the count of the rest; a text cut in its box is
  // a fault of its row like any other.
  csv = "Name;Summe;Art\n";
  for (int i = 0; i < 250; ++i) csv += "N" + std::to_string(i) + ";x;0\n";
  csv += std::string(200, 'W') + ";1;1\nGut;1;0\n";
  Write("liste.csv", csv);
  run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch liste.csv --profil Eigen");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_EQ(0u, run.err.find("borvenda: Die Auftragsliste hat 251 fehlerhafte Zeilen:\n  Zeile 2,")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("  Zeile 101, Spalte „Summe“"));
  EXPECT_EQ(std::string::npos, run.err.find("Zeile 102, Spalte"));
  EXPECT_NE(std::string::npos, run.err.find("\n  … und 151 weitere fehlerhafte Zeilen.\n")) << run.err;
  run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch liste.csv --profil Eigen --skip-bad");
  EXPECT_EQ(3, run.exitCode);
  EXPECT_EQ("Seite 1: 1 Nachnahmebrief\n", run.out);
  EXPECT_NE(std::string::npos, run.err.find("\n  … und 151 weitere.\n")) << run.err;

  // A file that cannot be read past a fault is never printed in part.
  fs::remove(Path("out.pdf"));
  Write("liste.csv", "Name;Summe;Art\nAnna;1;0\nBernd;\"2;0\n");
  run = RunBorvenda(folder_.Path(), "--pdf out.pdf --batch liste.csv --profil Eigen --skip-bad");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("Das Anführungszeichen wird nicht geschlossen.")) << run.err;
  EXPECT_FALSE(fs::exists(Path("out.pdf")));
}

TEST_F(ProfileBatch, ProfileAndOptionFaultsAreNamed) {
  folder_.WriteDataFile("profile.ini", "[Shop]\nname={Firma}\n[Kaputt]\nname={Firma\n[Falsch]\nname={Kunde}\n");
  const struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--pdf o.pdf --batch shop.csv --profil Fehlt", "Das Profil „Fehlt“ steht nicht in " /* the path */},
      {"--pdf o.pdf --batch shop.csv --profil Kaputt",
       "Profil „Kaputt“, name: Eine „{“ wird nicht mit „}“ geschlossen."},
      {"--pdf o.pdf --batch shop.csv --profil Falsch",
       "Zeile 1: Unbekannte Spalte „Kunde“ (im Profil unter name). Die Kopfzeile hat die Spalten: Bestellnummer, "
       "Rechnung Vorname"},
      {"--pdf o.pdf --profil Shop", "Die Option --profil gilt nur mit --batch."},
      {"--pdf o.pdf --calibration --skip-bad", "Die Option --skip-bad gilt nur mit --batch."},
      {"--pdf o.pdf --batch shop.csv --nur-formular 5", "--nur-formular muss eine Zahl von 0 bis 4 sein, nicht \"5\"."},
      {"--pdf o.pdf --batch shop.csv --profil Shop --profil Shop", "Die Option --profil ist mehrfach angegeben"},
      // Without --profil the list is read as always: by the program's own keys.
      {"--pdf o.pdf --batch shop.csv", "Spalte „Bestellnummer“: Unbekannte Spalte."},
  };
  for (const auto& c : cases) {
    const RunResult run = RunBorvenda(folder_.Path(), c.args);
    EXPECT_EQ(2, run.exitCode) << c.args;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << c.args << " -> " << run.err;
    EXPECT_FALSE(fs::exists(Path("o.pdf"))) << c.args;
  }
  fs::remove(folder_.DataFile("profile.ini"));
  const RunResult run = RunBorvenda(folder_.Path(), "--pdf o.pdf --batch shop.csv --profil Shop");
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find("Die Profildatei kann nicht gelesen werden: ")) << run.err;
}

// The same export to a printer: one job per paper kind, and with --nur-formular only that one, so
// a shop can change the paper between calls.
TEST_F(ProfileBatch, PrintedThroughTheProfileOneJobPerPaper) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  size_t before = cups.Jobs().size();
  RunResult run = RunBorvenda(folder_.Path(), "--print --printer " + cups.Queue() + " --batch shop.csv --profil Shop");
  ASSERT_EQ(0, run.exitCode) << run.err;
  std::vector<std::string> jobs = cups.WaitForJobs(before, 3);
  ASSERT_EQ(3u, jobs.size());
  const char* const titles[] = {"Borvenda – 14 × Nachnahmepaket", "Borvenda – 14 × Inkassobeleg",
                                "Borvenda – 5 × Auslandsbeleg"};
  const int jobPages[] = {14, 14, 5};
  for (size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(titles[i], CupsQueue::Title(jobs[i]));
    int pages = 0;
    ReadPdfWords(jobs[i], &pages);
    EXPECT_EQ(jobPages[i], pages) << titles[i];
  }
  EXPECT_NE(std::string::npos, PageText(jobs[0], 1).find("21,99"));
  EXPECT_NE(std::string::npos, PageText(jobs[2], 1).find("Florian Gruber"));
  // Once the spooler took the jobs, the customers are in the book.
  EXPECT_NE(std::string::npos, run.out.find("\n19 Empfänger ins Adressbuch übernommen.\n")) << run.out;

  before = cups.Jobs().size();
  run = RunBorvenda(folder_.Path(),
                    "--print --printer " + cups.Queue() + " --batch shop.csv --profil Shop --nur-formular 4");
  ASSERT_EQ(0, run.exitCode) << run.err;
  jobs = cups.WaitForJobs(before, 1);
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ("Borvenda – 5 × Auslandsbeleg", CupsQueue::Title(jobs[0]));
  EXPECT_EQ(before + 1, cups.Jobs().size());
  EXPECT_NE(std::string::npos, run.out.find("\n0 Empfänger ins Adressbuch übernommen, 5 waren schon gespeichert.\n"))
      << run.out;
}

// Rows left out and a job the printer then aborts: exit code 3, and both are said.
TEST_F(ProfileBatch, SkippedRowsAndAJobThePrinterAbortsAreBothSaid) {
  CupsQueue aborting(CupsQueue::Failing{"abort-job"});
  if (!aborting.Ready()) GTEST_SKIP() << "No CUPS test printer: " << aborting.Reason();
  Write("liste.csv", "name2;betrag\nAnna;1\nBernd;x\n");
  const RunResult run = RunBorvenda(
      folder_.Path(), "--print --printer " + aborting.Queue() + " --batch liste.csv --skip-bad --warten 60");
  EXPECT_EQ(3, run.exitCode) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("abgebrochen")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("1 fehlerhafte Zeile wurde ausgelassen:\n  Zeile 3, Spalte „betrag“"))
      << run.err;
  EXPECT_NE(std::string::npos, run.out.find("1 × Nachnahmebrief")) << run.out;
}

}  // namespace

namespace {

// A profile the window saved under a name with umlauts (code page 1252 in the file) is found by
// the name as a shell passes it (UTF-8).
TEST(ProfileBatchName, AProfileNamedWithUmlautsIsFoundFromTheCommandLine) {
  TempProgramFolder folder;
  std::ofstream(folder.Path() / "liste.csv", std::ios::binary) << "Kunde;Summe\nAnna;12,50\n";
  folder.WriteDataFile("profile.ini", "[Versand M\xFCller]\r\nname2={Kunde}\r\nbetrag={Summe}\r\n");
  const output_test::RunResult found = output_test::RunBorvenda(
      folder.Path(), "--pdf out.pdf --batch liste.csv --bank-ungeprueft --profil 'Versand Müller'");
  EXPECT_EQ(0, found.exitCode) << found.err;
  EXPECT_EQ("Seite 1: 1 Nachnahmebrief\n", found.out);
  const output_test::RunResult refused =
      output_test::RunBorvenda(folder.Path(), "--pdf out2.pdf --batch liste.csv --profil 'Łódź'");
  EXPECT_EQ(2, refused.exitCode);
  EXPECT_NE(std::string::npos, refused.err.find("„Łódź“ enthält ein Zeichen")) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out2.pdf"));
}

}  // namespace
