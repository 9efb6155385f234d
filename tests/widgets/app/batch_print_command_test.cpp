#include "app/batch_print_command.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <functional>

#include <map>
#include "app/batch_print_dlg.h"
#include "app/order_rows_model.h"
#include "tests/widgets/app/dialog_driver.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "form/order_profile_file.h"
#include "output/calibration_sheet.h"
#include "platform/printer.h"
#include "platform/qt_text.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "settings/folders.h"
#include "store/journal.h"
#include "tests/widgets/app/form_window_fixture.h"
#include "tests/widgets/output/cups_queue.h"
#include "tests/widgets/output/pdf_words.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// "Sammeldruck…" from the window, with the file dialog, the boxes and the print dialog answered.
class BatchPrintCommandTest : public FormWindowFixture {
 protected:
  BatchPrintCommandTest() {
    app::CSammeldruckDlg::ForgetRest();
    WriteIni(
        "Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nBank=Sparkasse Nord\nKto=4711\n"
        "Blz=20050000\nInhaber=Kühn KG\nIban=DE14200500000000004711\nBic=NOLADE21XXX\n");
    platform::SetOpenFileNameHookForTesting([this](std::string_view caption, std::string_view filter) {
      ++fileDialogs;
      EXPECT_EQ(text::ToUtf8(caption), "Auftragsliste öffnen");
      EXPECT_EQ(filter, "Auftragslisten (*.csv)");
      return chosen;
    });
  }
  ~BatchPrintCommandTest() override {
    platform::SetOpenFileNameHookForTesting(nullptr);
    app::CSammeldruckDlg::ForgetRest();
  }

  std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }
  void WriteCsv(const std::string& name, const std::string& utf8) {
    std::ofstream(Path(name), std::ios::binary) << utf8;
    chosen = Path(name);
  }
  // The menu command as the frame delivers it. In the Sammeldruck dialog `steps` run (by default
  // "Drucken" with every row as the list chose it); a dialog still open afterwards is closed.
  // Without `dialog` none must come (the file dialog cancelled, the file unreadable).
  using DialogSteps = std::function<void(app::CSammeldruckDlg&)>;
  void RunCommand(
      DialogSteps steps = [](app::CSammeldruckDlg& d) { d.PrintChosen(); }, bool dialog = true) {
    testing_app::ModalStepsScope scope;
    if (dialog) {
      testing_app::OnNextModal([steps](QWidget* modal) {
        auto* sammel = dynamic_cast<app::CSammeldruckDlg*>(modal);
        ASSERT_NE(sammel, nullptr) << modal->metaObject()->className();
        steps(*sammel);
        if (sammel->isVisible()) sammel->reject();
      });
    }
    platform::PostCommand(window, app::commands::kBatchPrint);
    ProcessPosted();
  }
  void RunCommandWithoutDialog() {
    RunCommand([](app::CSammeldruckDlg&) {}, false);
  }
  int PrintRequests() const { return platform::GetPrintDialogRequestCount() - requestsAtStart_; }

  std::optional<std::string> chosen;
  int fileDialogs = 0;

 private:
  int requestsAtStart_ = platform::GetPrintDialogRequestCount();
};

// Three orders of three kinds: the parcel brings its voucher, so four pages in one job.
constexpr const char* kThreeKinds =
    "name;name2;strasse;stadt;land;betrag;verwendung;formular\n"
    "Firma Krämer;Jürgen Weiß;Hauptstraße 12;80331 München;;12,50;Rechnung 1;0\n"
    "Laden Ost;Herr Paketmann;Ringweg 4;01067 Dresden;;99,00;Rechnung 2;1\n"
    "Boutique Lyon;Mme Durand;Rue Neuve 3;69001 Lyon;Frankreich;45;Rechnung 3;4\n";

TEST_F(BatchPrintCommandTest, CountsTheFormsByKindAndPrintsThemAsOneJob) {
  Open();
  WriteCsv("auftraege.csv", kThreeKinds);
  const std::string pdf = Path("sammel.pdf");
  markup.SetNextAnswer(platform::kIdOk, [&] { platform::SetNextPrintDialogAnswer({true, "", pdf}); });
  RunCommand();

  EXPECT_EQ(fileDialogs, 1);
  ASSERT_EQ(markup.shown.size(), 1u);
  const std::string question = text::ToUtf8(markup.shown[0].text);
  EXPECT_EQ(markup.shown[0].type, 0x21u);
  EXPECT_NE(question.find("3 Aufträge"), std::string::npos) << question;
  EXPECT_NE(question.find("Gedruckt werden 4 Formulare:"), std::string::npos) << question;
  for (const char* line : {"<br>1 Nachnahmebrief", "<br>1 Nachnahmepaket", "<br>1 Inkassobeleg", "<br>1 Auslandsbeleg"})
    EXPECT_NE(question.find(line), std::string::npos) << line << " in " << question;
  EXPECT_EQ(question.find("Normales Paket"), std::string::npos) << question;
  EXPECT_EQ(PrintRequests(), 1);

  int pages = 0;
  output_test::ReadPdfWords(pdf, &pages);
  ASSERT_EQ(pages, 4);
  // Each page carries its own order, in the order of the list, the voucher after its parcel form.
  auto pageHas = [&](int page, const std::string& word) -> ::testing::AssertionResult {
    std::string all;
    for (const auto& w : output_test::ReadPdfWords(pdf, nullptr, page)) {
      if (w.text == word) return ::testing::AssertionSuccess();
      all += w.text + " ";
    }
    return ::testing::AssertionFailure() << "page " << page << ": " << all;
  };
  EXPECT_TRUE(pageHas(1, "12,50"));  // the letter form takes no recipient, only the amount
  EXPECT_TRUE(pageHas(2, "Paketmann"));
  EXPECT_TRUE(pageHas(3, "Sparkasse"));  // the voucher: the sender's account
  EXPECT_FALSE(pageHas(3, "12,50"));
  EXPECT_TRUE(pageHas(4, "Durand"));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(BatchPrintCommandTest, ReplacedLettersAreNamedAndBadBankDataIsSaidBeforeTheQuestion) {
  Open();
  WriteIni("Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nIban=DE5137040044053201300\nBic=COBADEFF\n");
  WriteCsv("polen.csv", "name;name2;stadt;betrag;formular\nSp. z o.o.;Łukasz Wiśniewski;Gdańsk;12,50;0\n");
  boxes.SetNextAnswer(platform::kIdOk);      // the letters replaced
  boxes.SetNextAnswer(platform::kIdCancel);  // the IBAN: not printed
  RunCommand();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0],
            "Buchstaben, die die Formulare nicht drucken können, wurden durch die nächsten ersetzt: "
            "Ł → L, ś → s, ń → n.");
  EXPECT_NE(boxes.shown[1].find("Die IBAN „DE5137040044053201300“ (Schlüssel „Iban“) hat 21 statt 22 Zeichen"_cp),
            std::string::npos)
      << boxes.shown[1];
  EXPECT_TRUE(markup.shown.empty());
  EXPECT_EQ(PrintRequests(), 0);
}

TEST_F(BatchPrintCommandTest, AfterwardsThePreviewShowsTheWindowsOwnEntryAgain) {
  Open();
  window->OnCommand(32785, platform::notify::kClicked);  // "&Nachnahmepaket"
  TypeAndLeave(app::form_ids::kName, QStringLiteral("Eigene Firma"));
  WriteCsv("auftraege.csv", kThreeKinds);
  const std::string pdf = Path("sammel.pdf");
  markup.SetNextAnswer(platform::kIdOk, [&] { platform::SetNextPrintDialogAnswer({true, "", pdf}); });
  RunCommand();
  ASSERT_EQ(PrintRequests(), 1);
  // The list's parcel is a form of its own; the preview keeps the window's.
  const ComposedForm* layout = window->Preview().GetForm();
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->GetKind(), Nachnahmepaket);
  std::map<std::string, std::string> shown;
  for (int i = 0; i < layout->GetCount(); ++i) shown[layout->GetKey(i)] = layout->GetValue(i);
  EXPECT_EQ(shown["NAME"], "Eigene Firma");
  EXPECT_EQ(shown["NAME2"], "");
  EXPECT_EQ(shown["STRASSE"], "");
  EXPECT_EQ(shown["BETRAG_PLUS_GEBUEHR"], "");
}

// On a printer every paper kind is its own job, asked for with the paper it needs; one may be
// skipped, and the end says what was printed.
TEST_F(BatchPrintCommandTest, OnAPrinterEachPaperKindIsAskedForAndPrintedAsItsOwnJob) {
  output_test::CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  Open();
  WriteCsv("auftraege.csv", "name;betrag;formular\nA;1;4\nB;2;0\nC;3;1\nD;4;0\nE;5;1\n");
  const size_t before = cups.Jobs().size();
  markup.SetNextAnswer(platform::kIdOk, [&] { platform::SetNextPrintDialogAnswer({true, cups.Queue(), ""}); });
  boxes.SetNextAnswer(platform::kIdOk);    // 2 letters
  boxes.SetNextAnswer(platform::kIdSkip);  // 2 parcels: skipped
  boxes.SetNextAnswer(platform::kIdOk);    // 2 vouchers
  boxes.SetNextAnswer(platform::kIdOk);    // 1 form for abroad
  markup.SetNextAnswer(platform::kIdOk);   // the summary
  RunCommand();

  ASSERT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(text::ToUtf8(boxes.shown[0]), "Bitte legen Sie 2 Formulare „Nachnahmebrief“ in den Drucker ein.");
  EXPECT_EQ(text::ToUtf8(boxes.shown[1]), "Bitte legen Sie 2 Formulare „Nachnahmepaket“ in den Drucker ein.");
  EXPECT_EQ(text::ToUtf8(boxes.shown[2]), "Bitte legen Sie 2 Formulare „Inkassobeleg“ in den Drucker ein.");
  EXPECT_EQ(text::ToUtf8(boxes.shown[3]), "Bitte legen Sie 1 Formular „Auslandsbeleg“ in den Drucker ein.");
  ASSERT_EQ(markup.shown.size(), 2u);
  EXPECT_NE(text::ToUtf8(markup.shown[0].text)
                .find("<br>2 Nachnahmebriefe<br>2 Nachnahmepakete<br>2 Inkassobelege"
                      "<br>1 Auslandsbeleg"),
            std::string::npos)
      << text::ToUtf8(markup.shown[0].text);
  const std::string summary = text::ToUtf8(markup.shown[1].text);
  EXPECT_NE(summary.find("Gedruckt: 2 Nachnahmebriefe, 2 Inkassobelege, 1 Auslandsbeleg."), std::string::npos)
      << summary;
  EXPECT_NE(summary.find("Übersprungen: 2 Nachnahmepakete."), std::string::npos) << summary;

  const std::vector<std::string> jobs = cups.WaitForJobs(before, 3);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(output_test::CupsQueue::Title(jobs[0]), "Borvenda – 2 × Nachnahmebrief");
  EXPECT_EQ(output_test::CupsQueue::Title(jobs[1]), "Borvenda – 2 × Inkassobeleg");
  EXPECT_EQ(output_test::CupsQueue::Title(jobs[2]), "Borvenda – 1 × Auslandsbeleg");
  int pages = 0;
  output_test::ReadPdfWords(jobs[1], &pages);
  EXPECT_EQ(pages, 2);

  // The journal holds the forms whose jobs the spooler took, in list order, each with its job;
  // the skipped parcels are not there, their vouchers are.
  const auto journal = [] {
    std::vector<store::JournalRow> rows;
    std::string error;
    EXPECT_TRUE(store::journal::Read([&](const store::JournalRow& row) { rows.push_back(row); }, error)) << error;
    return rows;
  };
  const auto jobId = [](const std::string& job) {
    return std::stoi(std::filesystem::path(job).stem().string().substr(4));
  };
  std::vector<store::JournalRow> rows = journal();
  ASSERT_EQ(rows.size(), 5u);
  const struct {
    const char* name;
    int kind;
    uint32_t line;
    size_t job;
  } expected[] = {{"A", 4, 2, 2}, {"B", 0, 3, 0}, {"C", 2, 4, 1}, {"D", 0, 5, 0}, {"E", 2, 6, 1}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].batchLine, expected[i].line);
    EXPECT_EQ(rows[i].output, cups.Queue());
    EXPECT_EQ(rows[i].jobId, jobId(jobs[expected[i].job]));
    EXPECT_EQ(rows[i].parcelLfd, 0u);
  }

  // A refusing printer: the message names it, and what was printed before is said.
  ASSERT_EQ(0, std::system(("cupsreject " + cups.Queue()).c_str()));
  markup.SetNextAnswer(platform::kIdOk, [&] { platform::SetNextPrintDialogAnswer({true, cups.Queue(), ""}); });
  boxes.SetNextAnswer(platform::kIdOk);
  boxes.SetNextAnswer(platform::kIdOk);
  RunCommand();
  // The calibration sheet says the same.
  platform::SetNextPrintDialogAnswer({true, cups.Queue(), ""});
  std::string error;
  EXPECT_FALSE(output::PrintCalibrationSheetJob(Inkassobeleg, 0, 0, &error));
  EXPECT_NE(text::ToUtf8(error).find("Der Drucker „" + cups.Queue() + "“ nimmt keine Aufträge an"), std::string::npos)
      << text::ToUtf8(error);
  ASSERT_EQ(0, std::system(("cupsaccept " + cups.Queue()).c_str()));
  ASSERT_EQ(boxes.shown.size(), 6u);
  const std::string refused = text::ToUtf8(boxes.shown[5]);
  EXPECT_NE(refused.find("Der Drucker „" + cups.Queue() + "“ nimmt keine Aufträge an"), std::string::npos) << refused;
  EXPECT_EQ(cups.Jobs().size(), before + 3);
  EXPECT_EQ(journal().size(), 5u);  // nothing was taken, nothing recorded
}

TEST_F(BatchPrintCommandTest, RowsWithoutAKindTakeTheFormShownInTheWindow) {
  Open();
  window->OnCommand(32785, platform::notify::kClicked);  // "&Nachnahmepaket"
  WriteCsv("ohne_art.csv", "name,betrag\nA,1\nB,2\n");
  markup.SetNextAnswer(platform::kIdCancel);
  RunCommand();
  ASSERT_EQ(markup.shown.size(), 1u);
  const std::string question = text::ToUtf8(markup.shown[0].text);
  EXPECT_NE(question.find("2 Aufträge"), std::string::npos) << question;
  EXPECT_NE(question.find("4 Formulare"), std::string::npos) << question;
  EXPECT_NE(question.find("<br>2 Nachnahmepakete<br>2 Inkassobelege"), std::string::npos) << question;
  // Cancelled at the question: no printer is asked for.
  EXPECT_EQ(PrintRequests(), 0);
}

TEST_F(BatchPrintCommandTest, BadListNamesLineAndColumnAndPrintsNothing) {
  Open();
  struct Case {
    const char* csv;
    const char* expected;  // part of the row's reason, or of the dialog's problem line
  };
  const Case cases[] = {
      {"name;betrag\nA;12,50\nB;1.234\n", "Zeile 3"},
      {"name;betrag;formular\nA;1;7\n", "Zeile 2"},
      {"name;betrag\n", "keine Aufträge"},
  };
  std::vector<std::string> reasons;
  for (const Case& c : cases) {
    WriteCsv("falsch.csv", c.csv);
    RunCommand([&](app::CSammeldruckDlg& d) {
      std::string said = text::ToUtf8(platform::FromQString(d.Problem()->text()));
      for (const auto& row : d.Rows().Rows())
        if (row.state == output::CheckedRow::State::kBad) said += text::ToUtf8(row.reason);
      EXPECT_NE(said.find(c.expected), std::string::npos) << said;
      reasons.push_back(said);
      // Nothing to print while a chosen row is bad.
      EXPECT_FALSE(d.PrintButton()->isEnabled()) << c.csv;
    });
  }
  // The column of the refused amount is named.
  EXPECT_NE(reasons[0].find("betrag"), std::string::npos) << reasons[0];
  EXPECT_NE(reasons[1].find("formular"), std::string::npos) << reasons[1];
  EXPECT_TRUE(markup.shown.empty());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(PrintRequests(), 0);
}

TEST_F(BatchPrintCommandTest, CancelledFileDialogAndDroppedPrinterChoicePrintNothing) {
  Open();
  chosen.reset();
  RunCommandWithoutDialog();
  EXPECT_EQ(fileDialogs, 1);
  EXPECT_TRUE(markup.shown.empty());

  WriteCsv("auftraege.csv", kThreeKinds);
  const std::string pdf = Path("nie.pdf");
  markup.SetNextAnswer(platform::kIdOk, [&] { platform::SetNextPrintDialogAnswer({false, "", pdf}); });
  RunCommand();
  EXPECT_EQ(PrintRequests(), 1);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_TRUE(boxes.shown.empty());
  // The next file dialog opens where this list was found; a cancelled one changes nothing.
  EXPECT_EQ(platform::OpenFileStartFolder(), folder.Path().string());
  chosen.reset();
  RunCommandWithoutDialog();
  EXPECT_EQ(platform::OpenFileStartFolder(), folder.Path().string());
}

// The calibration sheet of a form kind, with offsets that need not be stored, on the printer the
// dialog gives.
TEST_F(BatchPrintCommandTest, CalibrationSheetUsesTheOffsetsGivenNotTheStoredOnes) {
  WriteIni("JUSTIFY_X=0\nJUSTIFY_Y=0\n");
  const std::string pdf = Path("kalibrier.pdf");
  platform::SetNextPrintDialogAnswer({true, "", pdf});
  ASSERT_TRUE(output::PrintCalibrationSheetJob(Nachnahmepaket, 7, -3));
  EXPECT_EQ(PrintRequests(), 1);
  int pages = 0;
  const auto words = output_test::ReadPdfWords(pdf, &pages);
  EXPECT_EQ(pages, 1);
  std::string all;
  for (const auto& w : words) all += w.text + " ";
  EXPECT_NE(all.find("Kalibrierblatt Nachnahmepaket, Versatz X 7 mm, Y -3 mm"), std::string::npos) << all;
  // The sender box of the parcel form (67, 208) moved 7 mm right and 3 mm up.
  bool sender = false;
  for (const auto& w : words)
    sender |= w.text == "Absender" && w.xMin >= 74 && w.xMin < 76 && w.yMin >= 204 && w.yMin < 207;
  EXPECT_TRUE(sender) << all;

  // Cancelled: no sheet, no file.
  platform::SetNextPrintDialogAnswer({false, "", Path("nie.pdf")});
  EXPECT_FALSE(output::PrintCalibrationSheetJob(Inkassobeleg, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(Path("nie.pdf")));
}

}  // namespace

namespace {

// "Empfänger ins Adressbuch übernehmen" after a batch: the function the window's batch print
// calls once the spooler took its jobs.
TEST_F(BatchPrintCommandTest, RecipientsOfTheAcceptedPapersGoIntoTheAddressBookOnce) {
  Open();
  WriteCsv("kunden.csv", "Name;Ort;Summe\nAnna;Bonn;1\nANNA;BONN;2\nBernd;Köln;3\n");
  folder.WriteDataFile("profile.ini", "[Kunden]\nname2={Name}\nstadt={Ort}\nbetrag={Summe}\nadressbuch=ja\n");
  OrderProfile profile;
  std::string problem;
  ASSERT_TRUE(LoadOrderProfile(GetDataFilePath(kOrderProfileFileName), "Kunden", profile, problem)) << problem;
  const cli::OrderListRows rows{&profile, {}};
  const std::map<FormKind, cli::PrintTarget> letters{{Nachnahmebrief, {false, "warteschlange", 7}}};
  EXPECT_EQ(text::ToUtf8(app::KeepBatchRecipients(*chosen, Nachnahmebrief, rows, letters)),
            "2 Empfänger ins Adressbuch übernommen, 1 war schon gespeichert.");
  EXPECT_EQ(text::ToUtf8(app::KeepBatchRecipients(*chosen, Nachnahmebrief, rows, letters)),
            "0 Empfänger ins Adressbuch übernommen, 3 waren schon gespeichert.");
  // No paper of theirs went out: nobody to keep, nothing said.
  const std::map<FormKind, cli::PrintTarget> parcels{{Nachnahmepaket, {false, "warteschlange", 8}}};
  EXPECT_EQ(app::KeepBatchRecipients(*chosen, Nachnahmebrief, rows, parcels), "");
  EXPECT_TRUE(boxes.shown.empty());

  // A book that cannot take them: a warning, and no line for the closing message.
  std::filesystem::remove(folder.DataFile("formadr.dat"));
  std::filesystem::create_directory(folder.DataFile("formadr.dat"));
  WriteCsv("neu.csv", "Name;Ort;Summe\nClara;Ulm;1\n");
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_EQ(app::KeepBatchRecipients(*chosen, Nachnahmebrief, rows, letters), "");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(text::ToUtf8(boxes.shown[0]).find("Die Empfänger wurden nicht ins Adressbuch übernommen: Die Adressdatei "),
            0u)
      << text::ToUtf8(boxes.shown[0]);
}

}  // namespace
