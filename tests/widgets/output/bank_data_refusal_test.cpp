// The headless modes and bank data that fails its check or is missing: refused with the key named
// and exit code 2, unless --bank-ungeprueft.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pdf_words.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using output_test::RunBorvenda;
using output_test::RunResult;

// Every data.ini in this file starts with this sender block. Each case appends only its bank keys
// after it, so the bank lines are the only thing that differs between runs.
const char* const kSender = "[GLOBAL]\r\nName=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n";

// Matches whole extracted words only. An IBAN printed in groups splits into several words, so
// callers look for a single group such as "2957".
bool PdfHasWord(const fs::path& pdf, const std::string& text) {
  for (const auto& w : output_test::ReadPdfWords(pdf.string()))
    if (w.text == text) return true;
  return false;
}

// Each case rewrites data.ini and runs the program in the folder. It then checks the exit code,
// whether out.pdf was written, and what standard error says.
TEST(BankDataRefusal, HeadlessModesRefuseUnlessTold) {
  TempProgramFolder folder;
  std::ofstream(folder.Path() / "eintrag.txt") << "name=Anna Beispiel\nbetrag=1999\n";
  std::ofstream(folder.Path() / "auftraege.csv") << "formular;name;betrag\n1;Kunde A;5,00\n0;Kunde B;7,00\n";
  // pakete.csv holds only kinds 1 and 3, which have an empty amount. Its cases check account
  // number and bank code, never IBAN or BIC.
  std::ofstream(folder.Path() / "pakete.csv") << "formular;name;betrag\n1;Kunde A;5,00\n3;Kunde C;\n";
  const struct {
    const char* bank;  // lines of data.ini
    const char* args;
    int exitCode;
    // When set, this text and the hint about --bank-ungeprueft must both appear. When nullptr,
    // standard error must not mention "Bankverbindung" at all.
    const char* named;  // in the message, or nullptr
  } cases[] = {
      // One zero of the Swiss IBAN missing: mod 97 still holds.
      {"Iban=CH93 0762 0116 2385 2957\r\nBic=UBSWCHZH80A\r\n", "--pdf out.pdf --entry eintrag.txt", 2,
       "Die IBAN \u201ECH93 0762 0116 2385 2957\u201C (Schl\u00FCssel \u201EIban\u201C) hat 20 statt 21 Zeichen"},
      {"Iban=CH93 0762 0116 2385 2957\r\nBic=UBSWCHZH80A\r\n", "--pdf out.pdf --entry eintrag.txt --bank-ungeprueft", 0,
       nullptr},
      {"Iban=DE89370400440532013000\r\n", "--pdf out.pdf --form 4 --entry eintrag.txt", 2,
       "Die BIC (Schl\u00FCssel \u201EBic\u201C) ist leer."},
      // The parcel forms print account number and bank code: stored, or from a German IBAN.
      {"", "--pdf out.pdf --form 1 --entry eintrag.txt", 2,
       "Die Kontonummer (Schl\u00FCssel \u201EKto\u201C) fehlt und ist nicht aus einer deutschen IBAN zu entnehmen."},
      {"Iban=AT611904300234573201\r\n", "--pdf out.pdf --form 2 --entry eintrag.txt", 2,
       "Die Bankleitzahl (Schl\u00FCssel \u201EBlz\u201C) fehlt"},
      {"", "--pdf out.pdf --form 1 --entry eintrag.txt --bank-ungeprueft", 0, nullptr},
      {"Iban=DE89370400440532013000\r\n", "--pdf out.pdf --form 1 --entry eintrag.txt", 0, nullptr},
      {"Kto=4711\r\nBlz=10020030\r\n", "--pdf out.pdf --form 2 --entry eintrag.txt", 0, nullptr},
      {"Iban=DE0537040044053201300A\r\nBic=COBADEFF\r\n", "--pdf out.pdf --batch auftraege.csv", 2,
       "(Schl\u00FCssel \u201EIban\u201C) passt nicht zum Aufbau einer IBAN aus DE"},
      {"Iban=DE0537040044053201300A\r\nBic=COBADEFF\r\n", "--pdf out.pdf --batch auftraege.csv --bank-ungeprueft", 0,
       nullptr},
      // The parcel forms print neither IBAN nor BIC, and a broken IBAN gives no account number.
      {"Iban=DE0537040044053201300A\r\nBic=COBADEFF\r\nKto=4711\r\nBlz=10020030\r\n",
       "--pdf out.pdf --batch pakete.csv", 0, nullptr},
      {"Iban=DE0537040044053201300A\r\nBic=COBADEFF\r\n", "--pdf out.pdf --batch pakete.csv", 2,
       "(Schl\u00FCssel \u201EKto\u201C) fehlt"},
      {"Iban=DE0537040044053201300A\r\nBic=COBADEFF\r\n", "--print --printer gibt-es-nicht --batch pakete.csv", 2,
       "(Schl\u00FCssel \u201EBlz\u201C) fehlt"},
      {"Iban=DE89370400440532013000\r\nBic=COBAUKFF\r\n", "--print --printer gibt-es-nicht --entry eintrag.txt", 2,
       "Die BIC \u201ECOBAUKFF\u201C (Schl\u00FCssel \u201EBic\u201C)"},
      {"", "--pdf out.pdf --calibration", 0, nullptr},
  };
  for (const auto& c : cases) {
    // All cases share one test body, so each failure is labelled with its bank lines and
    // arguments.
    SCOPED_TRACE(std::string(c.bank) + " " + c.args);
    folder.WriteDataFile("data.ini", std::string(kSender) + c.bank);
    // A file left by an earlier case would otherwise make the existence check below pass.
    fs::remove(folder.Path() / "out.pdf");
    const RunResult run = RunBorvenda(folder.Path(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // A file may exist only after a successful --pdf run. The --print cases that target a missing
    // printer, and every refusal, leave none.
    EXPECT_EQ(fs::exists(folder.Path() / "out.pdf"), c.exitCode == 0 && std::string(c.args).starts_with("--pdf"));
    if (c.named) {
      EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
      // Every refusal must also tell the user how to print anyway.
      EXPECT_NE(run.err.find("mit --bank-ungeprueft wird trotzdem gedruckt"), std::string::npos) << run.err;
    } else {
      // Accepted runs, including those with --bank-ungeprueft, must not complain about the bank
      // connection.
      EXPECT_EQ(run.err.find("Bankverbindung"), std::string::npos) << run.err;
    }
  }
  // Told to print anyway, the IBAN is on paper as stored.
  folder.WriteDataFile("data.ini", std::string(kSender) + "Iban=CH93 0762 0116 2385 2957\r\n");
  // ASSERT, so that a failed run stops the test before a missing PDF is read.
  ASSERT_EQ(RunBorvenda(folder.Path(), "--pdf out.pdf --bank-ungeprueft").exitCode, 0);
  // "2957" is the last group of the 20-character Swiss IBAN, found as a word of its own.
  EXPECT_TRUE(PdfHasWord(folder.Path() / "out.pdf", "2957"));
  // Taken from the IBAN, on both parcel forms' bank lines; data.ini stays as it was.
  folder.WriteDataFile("data.ini", std::string(kSender) + "Iban=DE02 1203 0000 0000 2020 51\r\n");
  // In a German IBAN the bank code follows "DE" and the two check digits, and the account number
  // is the last ten digits. Here that gives 12030000 and 0000202051, which is printed without
  // leading zeros as 202051.
  ASSERT_EQ(RunBorvenda(folder.Path(), "--pdf out.pdf --form 1 --entry eintrag.txt").exitCode, 0);
  EXPECT_TRUE(PdfHasWord(folder.Path() / "out.pdf", "202051"));
  EXPECT_TRUE(PdfHasWord(folder.Path() / "out.pdf", "12030000"));
  // data.ini lives in the daten subfolder. No "Kto" key there means the derived account number was
  // used only for printing and not stored.
  std::ifstream ini(folder.Path() / "daten" / "data.ini");
  const std::string stored((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored.find("Kto"), std::string::npos) << stored;
}

// The IBAN here starts with the country letters XX. A PNG preview with it is still written, and a
// warning naming the key goes to standard error.
TEST(BankDataRefusal, ThePreviewPictureIsWrittenWithAWarning) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", std::string(kSender) + "Iban=XX46370400440532013000\r\nBic=COBADEFF\r\n");
  const RunResult run = RunBorvenda(folder.Path(), "--png out.png --form 0");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(folder.Path() / "out.png"));
  // The warning carries the program's prefix, and the run still exits 0.
  EXPECT_NE(run.err.find("borvenda: Warnung: Die Bankverbindung des Absenders"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\u201EIban\u201C"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("--bank-ungeprueft"), std::string::npos) << run.err;  // nothing is refused here
}

}  // namespace
