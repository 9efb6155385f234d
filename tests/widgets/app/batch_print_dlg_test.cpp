#include "app/batch_print_dlg.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/form_ctrl.h"
#include "app/order_rows_model.h"
#include "form/order_profile_file.h"
#include "platform/printer.h"
#include "platform/qt_text.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "settings/folders.h"
#include "store/journal.h"
#include "tests/widgets/app/dialog_driver.h"
#include "tests/widgets/app/form_window_fixture.h"
#include "tests/widgets/output/cups_queue.h"
#include "tests/widgets/output/pdf_words.h"

namespace {

using State = output::CheckedRow::State;

// The Sammeldruck dialog on its own, in a fresh program folder, every box answered by the test.
class SammeldruckDlgTest : public FormWindowFixture {
 protected:
  SammeldruckDlgTest() {
    app::CSammeldruckDlg::ForgetRest();
    WriteIni(
        "Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nBank=Sparkasse Nord\nKto=4711\n"
        "Blz=20050000\nInhaber=Kühn KG\nIban=DE14200500000000004711\nBic=NOLADE21XXX\nGebuehr=200\n");
  }
  ~SammeldruckDlgTest() override { app::CSammeldruckDlg::ForgetRest(); }

  std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }
  std::string WriteCsv(const std::string& name, const std::string& utf8) {
    std::ofstream(Path(name), std::ios::binary) << utf8;
    return Path(name);
  }
  std::string ShopExport() {
    const std::string path = Path("export.csv");
    std::filesystem::copy_file(BORVENDA_SOURCE_DIR "/handbuch/shop-export.csv", path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  static std::string Utf8(const QString& s) { return s.toStdString(); }
  static std::vector<std::string> PdfTexts(const std::string& pdf, int* pages) {
    std::vector<std::string> words;
    for (const auto& w : output_test::ReadPdfWords(pdf, pages)) words.push_back(w.text);
    return words;
  }
  static bool Has(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  }
  // "Drucken" to a PDF file: the question answered with OK, the print dialog with the file.
  void PrintToPdf(app::CSammeldruckDlg& dialog, const std::string& pdf) {
    markup.SetNextAnswer(platform::kIdOk, [pdf] { platform::SetNextPrintDialogAnswer({true, "", pdf}); });
    EXPECT_TRUE(dialog.PrintChosen());
  }
};

// The manual's export: the header guessed into a profile, the rows shown as they will print, the
// profile saved and found again for the next day's file.
TEST_F(SammeldruckDlgTest, ShopExportIsGuessedShownSavedAndFoundAgain) {
  app::CSammeldruckDlg dialog(nullptr, Nachnahmebrief);
  dialog.show();
  ASSERT_TRUE(dialog.LoadFile(ShopExport()));
  EXPECT_EQ(dialog.ProfileChoice()->currentText(), "Neues Profil");
  EXPECT_EQ(Utf8(dialog.TemplateEdit(ProfileField::kName2)->text()), "{Rechnung Vorname} {Rechnung Nachname}");
  EXPECT_EQ(Utf8(dialog.TemplateEdit(ProfileField::kStrasse)->text()), "{Straße} {Hausnummer}");
  EXPECT_EQ(Utf8(dialog.ProfileNameEdit()->text()), "Shop");
  testing_app::SaveScreenshot(&dialog, "sammeldruck-vorschlag");

  // 30 rows: 19 cash on delivery (14 at home, 5 in Austria and Switzerland), 11 paid otherwise.
  const app::OrderRowsModel& rows = dialog.Rows();
  ASSERT_EQ(rows.rowCount(), 30);
  const app::OrderRowsModel::Totals& totals = rows.GetTotals();
  EXPECT_EQ(totals.orders, 19);
  EXPECT_EQ(totals.filtered, 11);
  EXPECT_EQ(totals.bad, 0);
  EXPECT_EQ(totals.formsOfKind[Nachnahmepaket], 14);
  EXPECT_EQ(totals.formsOfKind[Inkassobeleg], 14);
  EXPECT_EQ(totals.formsOfKind[Auslandsbeleg], 5);
  EXPECT_EQ(totals.amounts, 350992);
  EXPECT_EQ(totals.fees, 14 * 200);  // the parcel form prints amount plus fee, the form for abroad not
  const std::string summary = Utf8(dialog.Summary()->text());
  EXPECT_NE(summary.find("19 Aufträge – 14 Nachnahmepakete, 14 Inkassobelege, 5 Auslandsbelege"), std::string::npos)
      << summary;
  EXPECT_NE(summary.find("3.509,92 €"), std::string::npos) << summary;
  EXPECT_TRUE(dialog.PrintButton()->isEnabled());

  // Line 2: Anna Kern in Leipzig, no company: the name shows without a stray comma, the amount
  // with the parcel's fee. Line 4 (PayPal) is greyed and cannot be ticked; line 7 goes to Vienna.
  const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
    return rows.data(rows.index(row, column), role);
  };
  EXPECT_EQ(Utf8(cell(0, app::OrderRowsModel::kName).toString()), "Anna Kern");
  EXPECT_EQ(Utf8(cell(0, app::OrderRowsModel::kAddress).toString()), "Hauptstraße 12, 04109 Leipzig, DE");
  EXPECT_EQ(Utf8(cell(0, app::OrderRowsModel::kAmount).toString()), "19,99 € + 2,00 €");
  EXPECT_EQ(Utf8(cell(0, app::OrderRowsModel::kKind).toString()), "Nachnahmepaket");
  EXPECT_EQ(cell(2, app::OrderRowsModel::kLine).toString(), "4");
  EXPECT_EQ(rows.Rows()[2].state, State::kFiltered);
  EXPECT_FALSE(rows.flags(rows.index(2, app::OrderRowsModel::kChosen)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(cell(2, app::OrderRowsModel::kChosen, Qt::CheckStateRole).isValid());
  EXPECT_TRUE(cell(2, app::OrderRowsModel::kName, Qt::ForegroundRole).isValid());
  EXPECT_EQ(Utf8(cell(5, app::OrderRowsModel::kKind).toString()), "Auslandsbeleg");
  EXPECT_EQ(Utf8(cell(5, app::OrderRowsModel::kAmount).toString()), "54,20 €");

  // Selecting the Viennese row shows it on the form for abroad.
  dialog.RowView()->setCurrentIndex(rows.index(5, app::OrderRowsModel::kName));
  const ComposedForm* shown = dialog.Preview()->GetForm();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->GetKind(), Auslandsbeleg);
  std::map<std::string, std::string> values;
  for (int i = 0; i < shown->GetCount(); ++i) values[shown->GetKey(i)] += shown->GetValue(i) + "|";
  std::string all;
  for (const auto& [key, value] : values) all += key + "=" + value + " ";
  EXPECT_NE(text::ToUtf8(all).find("Florian Gruber"), std::string::npos) << text::ToUtf8(all);

  // Confirmed: saved into daten/profile.ini, beside what the file held before.
  folder.WriteDataFile("profile.ini", "[Alt]\r\nname={Kunde}\r\n");
  ASSERT_TRUE(dialog.SaveProfile());
  EXPECT_EQ(dialog.ProfileChoice()->currentText(), "Shop");
  OrderProfile saved;
  std::string message;
  ASSERT_TRUE(LoadOrderProfile(GetDataFilePath(kOrderProfileFileName), "Shop", saved, message))
      << text::ToUtf8(message);
  ASSERT_TRUE(dialog.CurrentProfile());
  EXPECT_EQ(OrderProfileKeys(saved), OrderProfileKeys(*dialog.CurrentProfile()));
  EXPECT_EQ(OrderProfileNames(GetDataFilePath(kOrderProfileFileName)), (std::vector<std::string>{"Alt", "Shop"}));

  // The next day: the saved profile fits the header and is taken, no guess offered.
  app::CSammeldruckDlg nextDay(nullptr, Nachnahmebrief);
  ASSERT_TRUE(nextDay.LoadFile(ShopExport()));
  EXPECT_EQ(nextDay.ProfileChoice()->currentText(), "Shop");
  EXPECT_EQ(nextDay.Rows().GetTotals().orders, 19);
}

TEST_F(SammeldruckDlgTest, EditsOfTheMappingAreCheckedAgainAndAnUnknownColumnIsNamed) {
  app::CSammeldruckDlg dialog(nullptr, Nachnahmebrief);
  ASSERT_TRUE(dialog.LoadFile(ShopExport()));
  platform::Edit* amount = dialog.TemplateEdit(ProfileField::kBetrag);
  amount->setFocus();
  amount->selectAll();
  testing_app::Type(amount, QStringLiteral("{Summe}"));
  dialog.Recheck();
  const std::string problem = Utf8(dialog.Problem()->text());
  EXPECT_NE(problem.find("Summe"), std::string::npos) << problem;
  EXPECT_NE(problem.find("Gesamtsumme"), std::string::npos) << problem;  // the file's columns are listed
  EXPECT_FALSE(dialog.PrintButton()->isEnabled());
  // An empty placeholder is refused by the template's own rule.
  amount->selectAll();
  testing_app::Type(amount, QStringLiteral("{}"));
  dialog.Recheck();
  EXPECT_NE(Utf8(dialog.Problem()->text()).find("nennt keine Spalte"), std::string::npos)
      << Utf8(dialog.Problem()->text());
  // The column list beside the edit inserts a placeholder at the cursor.
  amount->clear();
  QAction* column = nullptr;
  for (QAction* action : dialog.InsertButton(ProfileField::kBetrag)->menu()->actions())
    if (action->text() == "Gesamtsumme") column = action;
  ASSERT_NE(column, nullptr);
  column->trigger();
  EXPECT_EQ(Utf8(amount->text()), "{Gesamtsumme}");
  dialog.Recheck();
  EXPECT_TRUE(dialog.Problem()->isHidden());
  EXPECT_EQ(dialog.Rows().GetTotals().orders, 19);

  // One kind for every row instead of the rule by country.
  dialog.KindRule()->button(1)->click();  // "immer:"
  dialog.FixedKind()->setCurrentIndex(dialog.FixedKind()->findData(static_cast<int>(Nachnahmebrief)));
  dialog.Recheck();
  const app::OrderRowsModel::Totals& totals = dialog.Rows().GetTotals();
  EXPECT_EQ(totals.formsOfKind[Nachnahmebrief], 19);
  EXPECT_EQ(totals.formsOfKind[Auslandsbeleg], 0);
  ASSERT_TRUE(dialog.CurrentProfile());
  EXPECT_EQ(text::ToUtf8(dialog.CurrentProfile()->Field(ProfileField::kFormular)->source), "0");
}

// Every bad row is named with its reason; nothing prints until they are left out, and a good row
// left out is missing from the pages and from the counts.
TEST_F(SammeldruckDlgTest, EveryBadRowIsListedAndOnlyTheChosenRowsPrint) {
  const std::string csv = WriteCsv("liste.csv",
                                   "name;betrag;formular\n"
                                   "Alpha;10,00;0\n"
                                   "Beta;1.234;0\n"
                                   "Gamma;5,00;9\n"
                                   "Delta;7,50;0\n"
                                   "Epsilon;;0\n"
                                   "Zeta;3,00;0\n");
  app::CSammeldruckDlg dialog(nullptr, Nachnahmebrief);
  ASSERT_TRUE(dialog.LoadFile(csv));
  app::OrderRowsModel& rows = dialog.Rows();
  std::vector<std::string> reasons;
  for (const auto& row : rows.Rows())
    if (row.state == State::kBad) reasons.push_back(text::ToUtf8(row.reason));
  ASSERT_EQ(reasons.size(), 3u);
  EXPECT_NE(reasons[0].find("Zeile 3"), std::string::npos) << reasons[0];
  EXPECT_NE(reasons[0].find("betrag"), std::string::npos) << reasons[0];
  EXPECT_NE(reasons[1].find("Zeile 4"), std::string::npos) << reasons[1];
  EXPECT_NE(reasons[1].find("formular"), std::string::npos) << reasons[1];
  EXPECT_NE(reasons[2].find("Zeile 6"), std::string::npos) << reasons[2];
  // The reason stands in the row itself.
  EXPECT_EQ(rows.data(rows.index(1, app::OrderRowsModel::kNote), Qt::DisplayRole).toString(),
            platform::ToQString(rows.Rows()[1].reason));
  EXPECT_FALSE(dialog.PrintButton()->isEnabled());
  EXPECT_NE(Utf8(dialog.Summary()->text()).find("3 fehlerhafte Zeilen"), std::string::npos)
      << Utf8(dialog.Summary()->text());

  rows.LeaveOutBadRows();
  EXPECT_TRUE(dialog.PrintButton()->isEnabled());
  // Delta left out as a click on its box does.
  ASSERT_TRUE(rows.setData(rows.index(3, app::OrderRowsModel::kChosen), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(rows.GetTotals().orders, 2);
  EXPECT_EQ(rows.GetTotals().amounts, 1300);

  const std::string pdf = Path("gewaehlt.pdf");
  PrintToPdf(dialog, pdf);
  int pages = 0;
  const std::vector<std::string> words = PdfTexts(pdf, &pages);
  EXPECT_EQ(pages, 2);
  EXPECT_TRUE(Has(words, "10,00")) << "Alpha";
  EXPECT_TRUE(Has(words, "3,00")) << "Zeta";
  EXPECT_FALSE(Has(words, "7,50")) << "Delta was left out";
  EXPECT_EQ(markup.shown.size(), 1u);  // the question; the file took it all, no summary
  EXPECT_NE(text::ToUtf8(markup.shown[0].text).find("2 Aufträge"), std::string::npos)
      << text::ToUtf8(markup.shown[0].text);
  EXPECT_FALSE(app::CSammeldruckDlg::HasRest());
}

// Cancelled at the vouchers: the end names what was not printed, and "Rest drucken" prints
// exactly that later, from the same file with the same rows left out.
TEST_F(SammeldruckDlgTest, CancelledAtALaterPaperLeavesARestThatPrintsLater) {
  output_test::CupsQueue cups;
  if (!cups.Ready()) GTEST_SKIP() << "No CUPS test printer: " << cups.Reason();
  const std::string csv = WriteCsv(
      "pakete.csv", "name;betrag;formular\nPaket A;10,00;1\nPaket B;20,00;1\nBrief C;5,00;0\nPaket D;40,00;1\n");
  const size_t before = cups.Jobs().size();
  {
    app::CSammeldruckDlg dialog(nullptr, Nachnahmebrief);
    ASSERT_TRUE(dialog.LoadFile(csv));
    dialog.Rows().SetChosen(3, false);  // Paket D stays home
    markup.SetNextAnswer(platform::kIdOk, [&] { platform::SetNextPrintDialogAnswer({true, cups.Queue(), ""}); });
    boxes.SetNextAnswer(platform::kIdOk);      // the letter
    boxes.SetNextAnswer(platform::kIdOk);      // 2 parcels
    boxes.SetNextAnswer(platform::kIdCancel);  // 2 vouchers: not now
    markup.SetNextAnswer(platform::kIdOk);     // the summary
    EXPECT_TRUE(dialog.PrintChosen());
    ASSERT_EQ(markup.shown.size(), 2u);
    const std::string summary = text::ToUtf8(markup.shown[1].text);
    EXPECT_NE(summary.find("Gedruckt: 1 Nachnahmebrief, 2 Nachnahmepakete."), std::string::npos) << summary;
    EXPECT_NE(summary.find("2 Inkassobelege nicht gedruckt."), std::string::npos) << summary;
    EXPECT_NE(summary.find("Rest drucken"), std::string::npos) << summary;
    EXPECT_TRUE(app::CSammeldruckDlg::HasRest());
    EXPECT_TRUE(dialog.isVisible() || !dialog.result());  // stays open to offer the rest
  }
  ASSERT_EQ(cups.WaitForJobs(before, 2).size(), 2u);

  app::CSammeldruckDlg later(nullptr, Auslandsbeleg);
  EXPECT_FALSE(later.RestButton()->isHidden());
  // Opened on the same file and rows: Paket D still left out, the vouchers named as waiting.
  ASSERT_EQ(later.Rows().rowCount(), 4);
  EXPECT_FALSE(later.Rows().Chosen()[3]);
  EXPECT_NE(Utf8(later.Summary()->text()).find("Noch nicht gedruckt: 2 Inkassobelege."), std::string::npos)
      << Utf8(later.Summary()->text());
  markup.SetNextAnswer(platform::kIdOk, [&] { platform::SetNextPrintDialogAnswer({true, cups.Queue(), ""}); });
  boxes.SetNextAnswer(platform::kIdOk);   // the vouchers
  markup.SetNextAnswer(platform::kIdOk);  // the summary
  EXPECT_TRUE(later.PrintRest());
  EXPECT_NE(text::ToUtf8(markup.shown.back().text).find("Gedruckt: 2 Inkassobelege."), std::string::npos);
  const std::string question = text::ToUtf8(markup.shown[2].text);
  EXPECT_NE(question.find("Gedruckt werden 2 Formulare:<br>2 Inkassobelege"), std::string::npos) << question;
  EXPECT_EQ(text::ToUtf8(boxes.shown.back()), "Bitte legen Sie 2 Formulare „Inkassobeleg“ in den Drucker ein.");
  const std::vector<std::string> jobs = cups.WaitForJobs(before, 3);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(output_test::CupsQueue::Title(jobs[2]), "Borvenda – 2 × Inkassobeleg");
  EXPECT_FALSE(app::CSammeldruckDlg::HasRest());

  // The journal holds each form once, Paket D none: the letter, the parcels, later their vouchers.
  std::vector<store::JournalRow> journal;
  std::string error;
  ASSERT_TRUE(store::journal::Read([&](const store::JournalRow& row) { journal.push_back(row); }, error)) << error;
  std::multiset<std::pair<std::string, int>> recorded;
  for (const store::JournalRow& row : journal) recorded.emplace(row.name, row.kind);
  EXPECT_EQ(recorded, (std::multiset<std::pair<std::string, int>>{
                          {"Paket A", 1}, {"Paket A", 2}, {"Paket B", 1}, {"Paket B", 2}, {"Brief C", 0}}));
}

}  // namespace
