// Print offsets that push a box past the sheet's edge: the box counts as cut, the headless PDF
// is refused unless cutting is allowed, and what is printed anyway really loses that text.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "form/compose.h"
#include "output/text_fit.h"
#include "settings/data_ini.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/widgets/output/cups_queue.h"
#include "tests/widgets/output/pdf_words.h"
#include "time/date.h"

namespace {

namespace fs = std::filesystem;
using output_test::CupsQueue;
using output_test::RunBorvenda;
using output_test::RunResult;

constexpr const char* kSender =
    "[GLOBAL]\r\nName=Versand Kuehn\r\nInhaber=Kuehn KG\r\nStrasse=Lagerweg 2\r\nStadt=54321 Hafen\r\n"
    "Bank=Sparkasse Nord\r\nIban=DE02120300000000202051\r\nBic=BYLADEM1001\r\n";

// The letter form's boxes run from 41 to 205 mm across and from 119 to 280 mm down.
TEST(OffsetPage, ABoxPushedPastTheSheetIsCutRefusedAndReallyLost) {
  TempProgramFolder folder;
  std::ofstream(folder.Path() / "eintrag.txt") << "name=Anna Beispiel\nbetrag=1250\nverwendung=Rechnung 17\n";
  const std::vector<std::string> left = {"INHABER", "ABS_STRASSE", "ABS_STADT", "IBAN", "BIC", "BANK", "VERW1"};
  struct Case {
    int x, y;
    std::vector<std::string> cut;
  } cases[] = {
      {0, 0, {}},
      {-40, 0, {}},  // the leftmost box starts at 41 mm
      {40, 0, {"INHABER", "ABS_STRASSE", "ABS_STADT", "IBAN", "BIC", "BANK", "VERW1", "BETRAG"}},
      {0, -40, {}},
      {0, 40, {"VERW1"}},  // its lower box ends at 320 mm
      {-100, 0, left},
      {100, 0, {"INHABER", "ABS_STRASSE", "ABS_STADT", "IBAN", "BIC", "BANK", "VERW1", "NOTIZ", "BETRAG"}},
      {0, -100, {}},
      {0, 100, {"NOTIZ", "BETRAG", "VERW1"}},
      {0, 250, {"NOTIZ", "BETRAG", "VERW1"}},  // drawn as 100
  };
  CDate date;
  date.SetToday();
  const std::string today = date.Format();  // the date the headless form gets
  for (const Case& c : cases) {
    const std::string what = "X " + std::to_string(c.x) + ", Y " + std::to_string(c.y);
    folder.WriteDataFile("data.ini", std::string(kSender) + "JUSTIFY_X=" + std::to_string(c.x) +
                                         "\r\nJUSTIFY_Y=" + std::to_string(c.y) + "\r\n");
    FormEntry entry;
    entry.name = "Anna Beispiel";
    entry.betrag = 1250;
    entry.verwendung = "Rechnung 17";
    entry.datum = today;
    const auto cut = output::ListCutFields(ComposeForm(entry, CDataIni(), Nachnahmebrief));
    std::vector<std::string> keys;
    for (const auto& f : cut) {
      keys.push_back(f.key);
      EXPECT_TRUE(f.offPage) << what << " " << f.key;
    }
    EXPECT_EQ(c.cut, keys) << what;

    fs::remove(folder.Path() / "brief.pdf");
    RunResult run = RunBorvenda(folder.Path(), "--pdf brief.pdf --entry eintrag.txt");
    if (c.cut.empty()) {
      EXPECT_EQ(0, run.exitCode) << what << ": " << run.err;
    } else {
      EXPECT_EQ(2, run.exitCode) << what;
      EXPECT_FALSE(fs::exists(folder.Path() / "brief.pdf")) << what;
      EXPECT_NE(run.err.find("über den Rand des Blattes"), std::string::npos) << what << ": " << run.err;
      EXPECT_NE(run.err.find("JUSTIFY_X und JUSTIFY_Y"), std::string::npos) << what << ": " << run.err;
      EXPECT_NE(run.err.find("--allow-cut"), std::string::npos) << what << ": " << run.err;
      run = RunBorvenda(folder.Path(), "--pdf brief.pdf --entry eintrag.txt --allow-cut");
      EXPECT_EQ(0, run.exitCode) << what << ": " << run.err;
    }
    // What lands on the sheet: the amount is there exactly when it is not named; a box that only
    // reaches past the edge may still show a short text, but a box not named shows its text.
    const auto words = output_test::ReadPdfWords((folder.Path() / "brief.pdf").string());
    auto onSheet = [&](const std::string& text) {
      for (const auto& w : words)
        if (w.text == text && w.xMin >= 0 && w.xMax <= 210 && w.yMin >= 0 && w.yMax <= 297) return true;
      return false;
    };
    auto named = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    EXPECT_EQ(!named("BETRAG"), onSheet("12,50")) << what;
    if (!named("IBAN")) {
      EXPECT_TRUE(onSheet("DE02120300000000202051")) << what;
    }
    if (!named("NOTIZ")) {
      EXPECT_TRUE(onSheet(today)) << what;
    }
  }
}

// On a printer the edge is its printable area: a text its unprintable margin would take counts as
// cut, as one off the sheet does; a box only reaching into the margin with its letters outside it
// does not. A PDF keeps the whole sheet.
TEST(OffsetPage, APrintersUnprintableMarginCountsAsTheEdge) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", kSender);
  // 30 characters take 64 of the 68 mm of the parcel's name box (at 10 points).
  std::ofstream(folder.Path() / "lang.txt") << "name=Holzspielwaren Gaertner und Co\nbetrag=1250\n";
  std::ofstream(folder.Path() / "kurz.txt") << "name=Anna Beispiel\nbetrag=1250\n";
  const std::string margin = "in den Rand, den der Drucker nicht bedrucken kann";
  struct Case {
    const char* args;
    int exitCode;
    bool named;  // the margin sentence in the message
  };
  {
    CupsQueue wide{"14 14 40 14"};  // 14 mm on the right
    if (!wide.Ready()) GTEST_SKIP() << "No CUPS test printer: " << wide.Reason();
    const std::string q = " --printer " + wide.Queue();
    const Case cases[] = {
        {"--print --form 1 --entry lang.txt", 2, true},
        {"--print --form 1 --entry lang.txt --allow-cut", 0, false},
        {"--pdf f.pdf --form 1 --entry lang.txt", 0, false},
        {"--print --form 1 --entry kurz.txt", 0, false},
    };
    for (const Case& c : cases) {
      const std::string args = c.args + (std::string(c.args).starts_with("--print") ? q : std::string());
      SCOPED_TRACE(args);
      const size_t before = wide.Jobs().size();
      const RunResult run = RunBorvenda(folder.Path(), args);
      EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
      EXPECT_EQ(run.err.find(margin) != std::string::npos, c.named) << run.err;
      if (c.named) {
        EXPECT_NE(run.err.find("Paketschein"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("\u201EFirma oder Anrede\u201C"), std::string::npos) << run.err;
        EXPECT_EQ(wide.Jobs().size(), before) << "nothing spooled";
      }
    }
  }
  // The usual margins of 5 mm: the currency letters of the form for abroad (boxes from 3 mm) and
  // every other box print whole.
  CupsQueue usual{"14 28 14 14"};
  if (!usual.Ready()) GTEST_SKIP() << "No CUPS test printer: " << usual.Reason();
  for (int kind = 0; kind < kFormKindCount; ++kind) {
    const RunResult run = RunBorvenda(
        folder.Path(), "--print --printer " + usual.Queue() + " --form " + std::to_string(kind) + " --entry kurz.txt");
    EXPECT_EQ(run.exitCode, 0) << kind << ": " << run.err;
  }
}

}  // namespace

// The preview (the PNG is drawn by it) outlines such a box in red, and the calibration sheet
// outlines it in red and names it under its title.
TEST(OffsetPage, PreviewAndCalibrationSheetShowTheBoxesOffTheSheet) {
  TempProgramFolder folder;
  fs::copy_file(fs::path(BORVENDA_PROGRAM_DIR) / "post_iban.gif", folder.Path() / "post_iban.gif");
  std::ofstream(folder.Path() / "eintrag.txt") << "name=Anna Beispiel\nbetrag=1250\n";
  for (const int x : {0, 40}) {
    SCOPED_TRACE(x);
    folder.WriteDataFile("data.ini", std::string(kSender) + "JUSTIFY_X=" + std::to_string(x) + "\r\n");
    RunResult run = RunBorvenda(folder.Path(), "--png vorschau.png --width 840 --entry eintrag.txt");
    ASSERT_EQ(0, run.exitCode) << run.err;
    // 4 pixels per millimetre; the amount box (166, 249)-(205, 255) is drawn where the form has it.
    const QImage png(QString::fromStdString((folder.Path() / "vorschau.png").string()));
    ASSERT_FALSE(png.isNull());
    int red = 0;
    for (int y = 249 * 4 - 4; y <= 255 * 4 + 4; ++y)
      for (int px = 166 * 4 - 4; px <= 205 * 4 + 4; ++px) {
        const QRgb p = png.pixel(px, y);
        red += qRed(p) > 180 && qGreen(p) < 60 && qBlue(p) < 60;
      }
    EXPECT_EQ(x != 0, red > 100) << red << " red pixels";

    run = RunBorvenda(folder.Path(), "--pdf kalibrier.pdf --calibration --form 0");
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::string all;
    for (const auto& w : output_test::ReadPdfWords((folder.Path() / "kalibrier.pdf").string())) all += w.text + " ";
    EXPECT_EQ(x != 0, all.find("Über den Rand des Blattes:") != std::string::npos) << all;
    EXPECT_EQ(x != 0, all.find("Blattes: Kontoinhaber (Meine Adresse), ") != std::string::npos) << all;
    const size_t note = all.find("Blattes:");
    EXPECT_EQ(x != 0, note != std::string::npos && all.find("Nachnahmebetrag", note) != std::string::npos) << all;
  }
}
