// Every form kind on paper: headless PDF output and a real print through a CUPS queue whose
// printer has an unprintable margin. Positions are read back with pdftotext -bbox.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "cli/borvenda/borvenda_options.h"
#include "cli/borvenda/headless_output.h"
#include "cups_queue.h"
#include "form/compose.h"
#include "form/entry_file.h"
#include "form/layout.h"
#include "output/form_drawing.h"
#include "output/print_job.h"
#include "pdf_words.h"
#include "platform/printer.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::ExpectTextsInBoxes;
using output_test::ReadPdfWords;

// The sender's settings as data.ini content, with CRLF lines under [GLOBAL]. WriteSettings appends
// the extra keys after them.
const char* const kSender =
    "[GLOBAL]\r\n"
    "Name=Versand Muster\r\nName2=Erika Beispiel\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n"
    "Bank=Musterbank Berlin\r\nBlz=10020030\r\nKto=12345678\r\nInhaber=Erika Beispiel\r\n"
    "Iban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n";

// The entry's letters are single bytes (\xE4 shows up as ä in ExpectedTexts). "Hauptstra\xDF" is
// split from "e 12" because a hex escape would otherwise take in the 'e' as another digit.
const char* const kEntry =
    "name=Firma Kr\xE4mer & S\xF6hne\n"
    "name2=J\xFCrgen Wei\xDF\n"
    "strasse=Hauptstra\xDF"
    "e 12\n"
    "stadt=80331 M\xFCnchen\n"
    "verwendung=Rechnung 2026-118\n"
    "verwendung2=Kundennummer 4711\n"
    "betrag=123456\n";

// What every box must show for kSender and kEntry (UTF-8, first line of a block): written down
// here rather than read back from the program.
std::map<std::string, std::string> ExpectedTexts(const std::string& postingDate) {
  // BETRAG 123456 in the entry file comes out as "1234,56", which shows the amount is read as
  // cents. LAND is empty because the entry gives no country.
  return {
      {"INHABER", "Erika Beispiel"},
      {"ABS_NAME1", "Versand Muster"},
      {"ABS_NAME2", "Erika Beispiel"},
      {"ABS_NAME1UND2", "Versand Muster, Erika Beispiel"},
      {"ABS_STRASSE", "Lindenweg 7"},
      {"ABS_STADT", "10115 Berlin"},
      {"ABS_LAND", "Deutschland"},
      {"ABSENDER", "Versand Muster<br>Erika Beispiel<br>Lindenweg 7<br>10115 Berlin"},
      {"BANK", "Musterbank Berlin"},
      {"KTO", "12345678"},
      {"BLZ", "10020030"},
      {"IBAN", "DE02120300000000202051"},
      {"BIC", "BYLADEM1001"},
      {"IBAN_BIC", "IBAN: DE02120300000000202051    BIC: BYLADEM1001"},
      {"NAME", "Firma Krämer & Söhne"},
      {"NAME2", "Jürgen Weiß"},
      {"NAME1UND2", "Firma Krämer & Söhne - Jürgen Weiß"},
      {"STRASSE", "Hauptstraße 12"},
      {"STADT", "80331 München"},
      {"LAND", ""},
      {"EMPFAENGER", "Firma Krämer & Söhne<br>Jürgen Weiß<br>Hauptstraße 12<br>80331 München"},
      {"VERW1", "Rechnung 2026-118"},
      {"VERW2", "Kundennummer 4711"},
      {"NOTIZ", postingDate},
      {"BETRAG", "1234,56"},
      {"BETRAG_PLUS_GEBUEHR", "1236,56"},                    // the default fee of 2,00
      {"INWORTEN", "eintausendzweihundertvierunddreissig"},  // double s, as the forms print it
      {"NACHNAHME", "X"},
      {"K_E", "E"},
      {"K_U", "U"},
      {"K_R", "R"},
  };
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char date[16];
  // A dd.mm.yyyy date is 10 characters, so a 16-byte buffer holds it and its terminator.
  std::strftime(date, sizeof date, "%d.%m.%Y", std::localtime(&now));
  return date;
}

// The fixture's text of each row of the kind; a key it lacks fails the test rather than passing
// unchecked.
std::function<std::string(int)> ExpectedRows(FormKind kind, const std::map<std::string, std::string>& texts) {
  // The function keeps a reference to texts, so the map must outlive every call to it. In these
  // tests the map is always a local that lives through the check.
  return [kind, &texts](int row) {
    const std::string key = GetFormLayout(kind).GetRow(row).key;
    const auto it = texts.find(key);
    if (it != texts.end()) return it->second;
    // Only the black box may lack a text. Any other missing key is reported and then compared
    // against an empty string.
    if (key != kBlackRectKey) ADD_FAILURE() << "no expected text for " << key;
    return std::string();
  };
}

class FormPdf : public ::testing::Test {
 protected:
  // Each call rewrites data.ini completely, so settings from an earlier loop pass do not carry
  // over.
  void WriteSettings(const std::string& extra) { folder_.WriteDataFile("data.ini", std::string(kSender) + extra); }
  std::string EntryFile() {
    const std::string path = (folder_.Path() / "eintrag.txt").string();
    // Written in binary so the single-byte letters and "\n" endings reach the file unchanged.
    std::ofstream(path, std::ios::binary) << kEntry;
    return path;
  }
  std::string Out(const std::string& name) const { return (folder_.Path() / name).string(); }

  TempProgramFolder folder_;
};

TEST_F(FormPdf, EveryKindLandsInItsBoxesWithAndWithoutOffsets) {
  const std::string entry = EntryFile();
  struct Offsets {
    int x, y;
  } offsets[] = {{0, 0}, {3, -2}};
  for (const auto& off : offsets) {
    // The same JUSTIFY_X and JUSTIFY_Y values are handed to ExpectTextsInBoxes, so every expected
    // box is shifted by them.
    WriteSettings("JUSTIFY_X=" + std::to_string(off.x) + "\r\nJUSTIFY_Y=" + std::to_string(off.y) + "\r\n");
    for (int kind = 0; kind < kFormKindCount; ++kind) {
      const std::string pdf = Out("kind" + std::to_string(kind) + ".pdf");
      std::string message;
      ASSERT_EQ(0, cli::RunHeadlessCommand({"--pdf", pdf, "--form", std::to_string(kind), "--entry", entry}, message))
          << message;
      int pages = 0;
      const auto words = ReadPdfWords(pdf, &pages);
      EXPECT_EQ(1, pages);
      const std::string what =
          "kind " + std::to_string(kind) + " offsets " + std::to_string(off.x) + "," + std::to_string(off.y);
      const auto k = static_cast<FormKind>(kind);
      const auto texts = ExpectedTexts(Today());
      // Every row has a text except the black box (kind 2) and the country (kind 4).
      const int filledRows[kFormKindCount] = {10, 19, 7, 9, 29};
      EXPECT_EQ(filledRows[kind],
                ExpectTextsInBoxes(words, GetFormLayout(k), ExpectedRows(k, texts), 0, off.x, off.y, what))
          << what;
    }
  }
}

// The page as a grey image at 2 pixels per millimetre.
QImage RenderPage(const std::string& pdf, const std::string& outBase) {
  // 50.8 dpi is exactly 2 pixels per millimetre, so the A4 width of 210 mm gives 420 pixels. With
  // -singlefile and -gray, pdftoppm writes outBase plus ".pgm".
  const std::string cmd = "pdftoppm -r 50.8 -gray -singlefile '" + pdf + "' '" + outBase + "'";
  if (std::system(cmd.c_str()) != 0) return QImage();
  return QImage(QString::fromStdString(outBase + ".pgm"));
}

TEST_F(FormPdf, BlackBoxOfTheCollectionVoucherOnlyForItsSender) {
  // Only the exact upper-case name blackens the box. A name with one more letter and an ordinary
  // name both leave it white.
  for (const char* name2 : {"VARNO QUILDESH", "Varno Quildeshx", "Erika Beispiel"}) {
    const bool black = std::string(name2) == "VARNO QUILDESH";
    folder_.WriteDataFile(
        "data.ini", std::string("[GLOBAL]\r\nName2=") + name2 + "\r\nIban=DE89370400440532013000\r\nJUSTIFY_X=2\r\n");
    const std::string pdf = Out("inkasso.pdf");
    std::string message;
    ASSERT_EQ(0, cli::RunHeadlessCommand({"--pdf", pdf, "--form", "2"}, message)) << message;
    const QImage page = RenderPage(pdf, Out("inkasso"));
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(420, page.width());
    // The box (47, 77)-(77, 88) mm shifted 2 mm to the right.
    EXPECT_EQ(black ? 0 : 255, qGray(page.pixel(2 * 64, 2 * 82))) << name2;
    EXPECT_EQ(black ? 0 : 255, qGray(page.pixel(2 * 49 + 2, 2 * 77 + 2))) << name2;
    // 48 mm is still inside the unshifted box but left of the shifted one, so white there proves
    // the 2 mm shift was applied.
    EXPECT_EQ(255, qGray(page.pixel(2 * 49 - 2, 2 * 82))) << "left of the shifted box";
  }
}

TEST_F(FormPdf, PrintedThroughCupsWithAnUnprintableMarginEveryKindLandsInItsBoxes) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  {
    auto dc = platform::PrinterDC::ForQueue(cups.Queue());
    ASSERT_TRUE(dc);
    // Without an unprintable margin, device coordinates and page coordinates would coincide, and
    // the offset handling would go untested.
    EXPECT_GT(dc->PhysicalOffsetX(), 0) << "the queue must have a margin, or the test proves nothing";
    EXPECT_GT(dc->PhysicalOffsetY(), 0);
  }
  WriteSettings("JUSTIFY_X=2\r\nJUSTIFY_Y=3\r\n");
  FormEntry entry;
  ASSERT_TRUE(ImportEntryFile(EntryFile(), entry));
  // A fixed date, so the NOTIZ row can be compared with ExpectedTexts.
  entry.datum = "15.12.2026";
  const CDataIni ini;
  const auto texts = ExpectedTexts("15.12.2026");
  for (int kind = 0; kind < kFormKindCount; ++kind) {
    const auto k = static_cast<FormKind>(kind);
    const ComposedForm form = ComposeForm(entry, ini, k);
    // The job count before printing lets WaitForJob pick out only the job this print produces.
    const size_t before = cups.Jobs().size();
    // The user picks the queue by name in the print dialog.
    platform::SetNextPrintDialogAnswer({true, cups.Queue(), ""});
    ASSERT_TRUE(output::PrintFormJob(form)) << "kind " << kind;
    const std::string job = cups.WaitForJob(before);
    ASSERT_FALSE(job.empty()) << "no job arrived for kind " << kind;
    int pages = 0;
    const auto words = ReadPdfWords(job, &pages);
    EXPECT_EQ(1, pages);
    // Through the real queue, more than 5 boxes must match, using the same 2 and 3 mm offsets
    // written to the settings.
    EXPECT_GT(ExpectTextsInBoxes(words, GetFormLayout(k), ExpectedRows(k, texts), 0, 2, 3,
                                 "CUPS kind " + std::to_string(kind)),
              5);
  }
}

// A queue's page is set up from the spooler directly, as Qt's printing set it up before: the same
// resolution and printable area in both orientations, with margins wider and narrower than the 10
// points a page starts with, so every page lands where it always did.
TEST(QueuePageSetup, IsTheOneQtsPrintingGives) {
  for (const char* margins : {"14 28 14 14", "5 30 3 9", "0 0 0 0"}) {
    // Each margin set starts a queue of its own, which needs root; otherwise the test is skipped.
    CupsQueue cups{std::string(margins)};
    if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
    for (int orientation : {0, 1}) {
      const auto dc = platform::PrinterDC::ForQueue(cups.Queue(), orientation);
      ASSERT_TRUE(dc) << margins;
      QPrinter printer(QPrinterInfo::printerInfo(QString::fromStdString(cups.Queue())), QPrinter::HighResolution);
      printer.setPageSize(QPageSize(QPageSize::A4));
      printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
      printer.setFullPage(false);
      const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
      const QRect full = printer.pageLayout().fullRectPixels(printer.resolution());
      const std::string what = std::string(margins) + ", orientation " + std::to_string(orientation);
      EXPECT_EQ(printer.resolution(), dc->LogPixelsX()) << what;
      EXPECT_EQ(printer.resolution(), dc->LogPixelsY()) << what;
      // The DC's physical offset must equal the gap between Qt's paint rectangle and its full
      // page, in the same device pixels.
      EXPECT_EQ(paint.left() - full.left(), dc->PhysicalOffsetX()) << what;
      EXPECT_EQ(paint.top() - full.top(), dc->PhysicalOffsetY()) << what;
      EXPECT_EQ(paint.width(), dc->HorzRes()) << what;
      EXPECT_EQ(paint.height(), dc->VertRes()) << what;
    }
    std::vector<std::string> qtQueues;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) qtQueues.push_back(name.toStdString());
    // The queue list and the default queue must match Qt's, in the same order.
    EXPECT_EQ(qtQueues, platform::ListPrinterQueues());
    EXPECT_EQ(QPrinterInfo::defaultPrinterName().toStdString(), platform::DefaultPrinterQueue());
  }
  EXPECT_FALSE(platform::PrinterDC::ForQueue("BORVENDA_GIBT_ES_NICHT"));
}

TEST_F(FormPdf, PrinterChosenInTheSelectionLibraryByQueueNumber) {
  CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  const auto queues = platform::ListPrinterQueues();
  const auto it = std::find(queues.begin(), queues.end(), cups.Queue());
  ASSERT_NE(queues.end(), it);
  ::setenv("BORVENDA_TEST_PRINTER_CHOICE", std::to_string(it - queues.begin() + 1).c_str(), 1);
  output::CPrintJob::SetLibraryPath(PRINTER_TEST_LIBRARY);

  WriteSettings("");
  FormEntry entry;
  ASSERT_TRUE(ImportEntryFile(EntryFile(), entry));
  entry.datum = "15.12.2026";
  const size_t before = cups.Jobs().size();
  const int requests = platform::GetPrintDialogRequestCount();
  const bool printed = output::PrintFormJob(ComposeForm(entry, CDataIni(), Nachnahmebrief));
  // The library path and the variable are reset before any assertion, so a failing ASSERT cannot
  // leave them set for later tests.
  output::CPrintJob::SetLibraryPath("");
  ::unsetenv("BORVENDA_TEST_PRINTER_CHOICE");
  ASSERT_TRUE(printed);
  // An unchanged count shows the system print dialog was never asked for; the library alone chose
  // the printer.
  EXPECT_EQ(requests, platform::GetPrintDialogRequestCount()) << "no system dialog besides the library";
  const std::string job = cups.WaitForJob(before);
  ASSERT_FALSE(job.empty());
  const auto texts = ExpectedTexts("15.12.2026");
  // Offsets are 0, since WriteSettings("") sets no JUSTIFY keys.
  EXPECT_GT(ExpectTextsInBoxes(ReadPdfWords(job), GetFormLayout(Nachnahmebrief), ExpectedRows(Nachnahmebrief, texts), 0,
                               0, 0, "library choice"),
            5);
}

}  // namespace
