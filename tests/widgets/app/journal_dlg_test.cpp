// The journal window driven with keys as a person would: the day's rows, a typed date range, the
// search and "nur offene", marking rows paid or returned, the export, and a reprint through the
// form window that becomes a new row pointing at the first.

#include "app/journal_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <ctime>
#include <fstream>

#include "app/journal_table_model.h"
#include "app/progress_status_bar.h"
#include "platform/printer.h"
#include "platform/widgets/file_dialog.h"
#include "settings/data_ini.h"
#include "store/journal.h"
#include "store/journal_csv.h"
#include "tests/support/pg_test_server.h"
#include "tests/widgets/app/dialog_driver.h"
#include "tests/widgets/app/form_window_fixture.h"
#include "time/date.h"

namespace {

using store::JournalRow;
using store::PaymentState;
namespace fs = std::filesystem;

// Noon of today plus `days`, local time.
int64_t Noon(int days) {
  // Noon is used so that the seeded times, at most a minute either side of it, stay on the
  // intended day; tm_isdst of -1 lets mktime work out summer time itself, and mktime also carries
  // a tm_mday that runs past the month's end into the next month.
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  parts.tm_mday += days;
  parts.tm_hour = 12;
  parts.tm_min = parts.tm_sec = 0;
  parts.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&parts));
}

// Formatted the way the dialog writes dates in its state column ("bezahlt …", "zurück …") and in a
// reprinted entry's datum, so the tests can compare against it.
std::string TodayText() {
  CDate today;
  today.SetToday();
  return today.Format();
}

// Packs the date as year*10000 + month*100 + day, which is the form the paidDate field is compared
// with.
int32_t TodayNumber() {
  CDate today;
  today.SetToday();
  return today.Year() * 10000 + today.Month() * 100 + today.Day();
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions returning
// void. The tests index the result with lfd - 1, so they depend on Read delivering rows in
// recording order with lfd starting at 1.
std::vector<JournalRow> ReadJournal() {
  std::vector<JournalRow> rows;
  std::string error;
  EXPECT_TRUE(store::journal::Read([&](const JournalRow& row) { rows.push_back(row); }, error)) << error;
  return rows;
}

// Binary mode keeps the bytes exactly as written, including the leading byte order mark and the
// line ends, for the byte-for-byte comparison with the expected export.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same window on the address file's journal and on the address database's.
class JournalDlgTest : public FormWindowFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  // The sender block of data.ini is written first; for the "server" run, data.ini also gets the
  // test database's connection under Adressdatenbank so that the journal goes there, and without a
  // server the test is skipped.
  void SetUp() override {
    WriteIni(
        "Name=Versand Kühn\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nBank=Sparkasse Nord\nKto=4711\n"
        "Blz=20050000\nInhaber=Kühn KG\nIban=DE14200500000000004711\nBic=NOLADE21XXX\n");
    if (GetParam() == "server") {
      std::string why;
      testing_pg::TestServer* server = testing_pg::TestServer::Get(why);
      if (!server) GTEST_SKIP() << why;
      ASSERT_TRUE(CDataIni().WriteString("Adressdatenbank", server->CreateDatabase()));
    }
    // The five seeded rows: an open letter from yesterday, which lies outside the default range of
    // today; then today's letter, parcel, voucher (pointing at the parcel) and a normal parcel
    // with no amount, one minute apart, which fixes their shown order. Names go in as code page
    // 1252 bytes and come back from the model as UTF-8.
    Seed("Alt GmbH", Nachnahmebrief, 1000, PaymentState::kOpen, Noon(-1), "Auftrag 1");
    letter_ = Seed("M\xFCller GmbH", Nachnahmebrief, 1250, PaymentState::kOpen, Noon(0) - 60, "Rechnung 17");
    parcel_ = Seed("Frau J\xE4ger", Nachnahmepaket, 2000, PaymentState::kOpen, Noon(0), "Bestellung 4711");
    voucher_ = Seed("Frau J\xE4ger", Inkassobeleg, 2000, PaymentState::kNone, Noon(0), "Bestellung 4711", parcel_);
    Seed("Otto Normal", NormalesPaket, 0, PaymentState::kNone, Noon(0) + 60, "");
  }
  // The export test installs a save-file hook that captures its local variables, so the hook must
  // be removed before those variables are gone.
  ~JournalDlgTest() override { platform::SetSaveFileNameHookForTesting(nullptr); }

  // Record assigns row.lfd, and Seed returns it so that later rows and the tests can refer to the
  // row (parcelLfd, reprintOf, index into ReadJournal).
  static uint32_t Seed(const std::string& name, FormKind kind, int64_t cents, PaymentState state, int64_t time,
                       const std::string& purpose, uint32_t parcel = 0) {
    JournalRow row;
    row.time = time;
    row.kind = kind;
    row.name = name;
    row.strasse = "Weg 1";
    row.stadt = "12345 Ort";
    row.verwendung = purpose;
    row.datum = "17.12.2026";
    row.amountCents = cents;
    row.totalCents = cents;
    row.state = state;
    row.parcelLfd = parcel;
    row.output = "Buero";
    // Gives rows different job ids in the range 40 to 46, depending on the time.
    row.jobId = 40 + static_cast<int32_t>(time % 7);
    std::string message;
    EXPECT_TRUE(store::journal::Record(row, message)) << message;
    return row.lfd;
  }

  // Column `column` of every shown row (UTF-8).
  static std::vector<std::string> Column(const app::CJournalDlg& dialog, int column) {
    // Walks the model in its current order, so sorting and the search and "nur offene" filters are
    // all reflected in the result.
    std::vector<std::string> cells;
    const app::JournalTableModel* model = dialog.Model();
    for (int r = 0; r < model->rowCount(); ++r)
      cells.push_back(model->data(model->index(r, column), Qt::DisplayRole).toString().toStdString());
    return cells;
  }
  static std::string Totals(const app::CJournalDlg& dialog) { return dialog.TotalsLabel()->text().toStdString(); }

  // An access key as a person presses it: the button's short click animation has to end.
  static void PressAlt(QWidget* dialog, Qt::Key key) {
    // The key goes to the focused widget, as a real key press would, and falls back to the dialog
    // itself when nothing has focus yet.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, key, Qt::AltModifier);
    QTest::qWait(250);
  }

  // The window must be active before keys are sent; otherwise the Alt access keys and the focus
  // checks would find no focus widget.
  void ShowDialog(app::CJournalDlg& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  // The lfd values of today's letter, parcel and voucher; yesterday's row is lfd 1 and the normal
  // parcel the last.
  uint32_t letter_ = 0, parcel_ = 0, voucher_ = 0;
};

// Every test runs once on the address file's journal and once on the database's; the "server" run
// skips itself when no test server is available.
INSTANTIATE_TEST_SUITE_P(BothStores, JournalDlgTest, ::testing::Values("file", "server"));

// The default range is today only, so yesterday's row is absent. In "4 Zeilen von 4", the second
// count is the rows in the range before search and "nur offene"; 32,50 € is 12,50 € plus the
// parcel's 20,00 €.
TEST_P(JournalDlgTest, ListsTodaysRowsAndATypedRangeWithTheirTotals) {
  app::CJournalDlg dialog;
  ShowDialog(dialog);
  using M = app::JournalTableModel;
  EXPECT_EQ(Column(dialog, M::kRecipient),
            (std::vector<std::string>{"Müller GmbH", "Frau Jäger", "Frau Jäger", "Otto Normal"}));
  EXPECT_EQ(Column(dialog, M::kKind),
            (std::vector<std::string>{"Nachn. Brief", "Nachn. Paket", "Inkassobeleg", "Norm. Paket"}));
  EXPECT_EQ(Column(dialog, M::kAmount), (std::vector<std::string>{"12,50 €", "20,00 €", "20,00 €", ""}));
  EXPECT_EQ(Column(dialog, M::kState), (std::vector<std::string>{"offen", "offen", "—", "—"}));
  // The voucher's amount is the parcel's: counted once.
  EXPECT_EQ(Totals(dialog), "4 Zeilen von 4, Nachnahmen 32,50 €, davon offen 32,50 €");
  testing_app::SaveScreenshot(&dialog, "journal_today");

  // "Von" typed as a date, one day back, and left with Tab.
  PressAlt(&dialog, Qt::Key_V);
  ASSERT_EQ(QApplication::focusWidget(), dialog.FromEdit());
  const QDate day = QDate::currentDate().addDays(-1);
  dialog.FromEdit()->selectAll();
  // Typed without leading zeros; leaving the field rewrites it as dd.MM.yyyy and applies it as the
  // new start of the range.
  QTest::keyClicks(dialog.FromEdit(), day.toString(QStringLiteral("d.M.yyyy")));
  QTest::keyClick(dialog.FromEdit(), Qt::Key_Tab);
  EXPECT_EQ(dialog.FromEdit()->text(), day.toString(QStringLiteral("dd.MM.yyyy")));
  EXPECT_EQ(Column(dialog, M::kRecipient).front(), "Alt GmbH");
  // Yesterday's 10,00 € is now included, so the sum rises from 32,50 € to 42,50 €, and the oldest
  // row moves to the top.
  EXPECT_EQ(Totals(dialog), "5 Zeilen von 5, Nachnahmen 42,50 €, davon offen 42,50 €");

  // A text that is no date is said, and the range stays.
  boxes.SetNextAnswer(platform::kIdOk);
  dialog.ToEdit()->setFocus(Qt::OtherFocusReason);
  dialog.ToEdit()->selectAll();
  QTest::keyClicks(dialog.ToEdit(), "31.02.2026");
  QTest::keyClick(dialog.ToEdit(), Qt::Key_Return);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(text::ToUtf8(boxes.shown[0]), "Bitte geben Sie ein gültiges Datum ein.");
  // The invalid date is rejected: the field returns to today, and the five rows of the two-day
  // range stay.
  EXPECT_EQ(dialog.ToEdit()->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  EXPECT_EQ(dialog.Model()->rowCount(), 5);

  // A range that ends before it begins holds nothing.
  dialog.ToEdit()->selectAll();
  // Three days before the start of the range, so the end lies before the beginning.
  QTest::keyClicks(dialog.ToEdit(), day.addDays(-3).toString(QStringLiteral("dd.MM.yyyy")));
  QTest::keyClick(dialog.ToEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.Model()->rowCount(), 0);
  EXPECT_EQ(Totals(dialog), "0 Zeilen von 0, Nachnahmen 0,00 €, davon offen 0,00 €");
}

TEST_P(JournalDlgTest, SearchAndOnlyOpenFilterTheShownRows) {
  app::CJournalDlg dialog;
  ShowDialog(dialog);
  PressAlt(&dialog, Qt::Key_S);
  ASSERT_EQ(QApplication::focusWidget(), dialog.SearchEdit());
  // Typed in capitals with an umlaut, yet it finds "Frau Jäger", so the search ignores case for
  // umlauts as well.
  testing_app::Type(dialog.SearchEdit(), QStringLiteral("JÄGER"));
  using M = app::JournalTableModel;
  EXPECT_EQ(Column(dialog, M::kKind), (std::vector<std::string>{"Nachn. Paket", "Inkassobeleg"}));
  // Both rows shown, but the voucher's 20,00 € is the parcel's and is counted only once.
  EXPECT_EQ(Totals(dialog), "2 Zeilen von 4, Nachnahmen 20,00 €, davon offen 20,00 €");
  // With "nur offene", the voucher, which has no payment state, drops out.
  PressAlt(&dialog, Qt::Key_O);
  EXPECT_TRUE(dialog.OpenOnlyBox()->isChecked());
  EXPECT_EQ(Column(dialog, M::kKind), (std::vector<std::string>{"Nachn. Paket"}));
  // A purpose line is searched as well.
  dialog.SearchEdit()->clear();
  // "nur offene" is still on here; Müller's letter is open and its purpose "Rechnung 17" matches
  // without regard to case.
  testing_app::Type(dialog.SearchEdit(), QStringLiteral("rechnung"));
  EXPECT_EQ(Column(dialog, M::kRecipient), (std::vector<std::string>{"Müller GmbH"}));

  // A click on a column title sorts by it; the second click turns the order round.
  dialog.SearchEdit()->clear();
  // A second Alt+O clears "nur offene", so all four rows of today are back for the sorting checks.
  PressAlt(&dialog, Qt::Key_O);
  EXPECT_FALSE(dialog.OpenOnlyBox()->isChecked());
  dialog.Table()->sortByColumn(M::kAmount, Qt::DescendingOrder);
  // The normal parcel has no amount shown and comes last when sorting by amount in descending
  // order.
  EXPECT_EQ(Column(dialog, M::kAmount), (std::vector<std::string>{"20,00 €", "20,00 €", "12,50 €", ""}));
  dialog.Table()->sortByColumn(M::kRecipient, Qt::AscendingOrder);
  EXPECT_EQ(Column(dialog, M::kRecipient),
            (std::vector<std::string>{"Frau Jäger", "Frau Jäger", "Müller GmbH", "Otto Normal"}));
}

TEST_P(JournalDlgTest, MarksSeveralRowsAtOnceAndSaysWhichHaveNoPaymentState) {
  app::CJournalDlg dialog;
  ShowDialog(dialog);
  QTableView* table = dialog.Table();
  table->setFocus(Qt::OtherFocusReason);
  // The first three rows: the letter, the parcel and its voucher.
  QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(table->selectionModel()->selectedRows().size(), 3);
  boxes.SetNextAnswer(platform::kIdOk);
  // Alt+B marks the selection paid. Only the voucher in the selection has no payment state, so the
  // message counts one row and the other two are changed.
  PressAlt(&dialog, Qt::Key_B);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(text::ToUtf8(boxes.shown[0]),
            "1 Zeile ohne Nachnahme (Inkassobeleg, normales Paket) haben keinen Zahlungsstand und bleiben, wie sie "
            "sind.");
  const std::string paid = "bezahlt " + TodayText();
  using M = app::JournalTableModel;
  EXPECT_EQ(Column(dialog, M::kState), (std::vector<std::string>{paid, paid, "—", "—"}));
  // The open sum drops to 0,00 € because both open rows shown are now paid.
  EXPECT_EQ(Totals(dialog), "4 Zeilen von 4, Nachnahmen 32,50 €, davon offen 0,00 €");
  std::vector<JournalRow> rows = ReadJournal();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[letter_ - 1].state, PaymentState::kPaid);
  EXPECT_EQ(rows[letter_ - 1].paidDate, TodayNumber());
  EXPECT_EQ(rows[parcel_ - 1].state, PaymentState::kPaid);
  EXPECT_EQ(rows[voucher_ - 1].state, PaymentState::kNone);
  EXPECT_EQ(rows[0].state, PaymentState::kOpen);  // yesterday's, not shown, not touched

  // One row back to the parcel only, refused by the recipient; "nur offene" shows none now.
  QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(table, Qt::Key_Down);
  PressAlt(&dialog, Qt::Key_Z);
  EXPECT_EQ(Column(dialog, M::kState)[1], "zurück " + TodayText());
  EXPECT_EQ(ReadJournal()[parcel_ - 1].state, PaymentState::kReturned);
  EXPECT_TRUE(dialog.StatesChanged());
  PressAlt(&dialog, Qt::Key_O);
  // The letter is paid and the parcel returned, so no open row is left. The message count stays at
  // one because the parcel has a payment state and Alt+Z produces no message for it.
  EXPECT_EQ(dialog.Model()->rowCount(), 0);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_P(JournalDlgTest, ExportsTheShownRowsInTheToolsColumns) {
  app::CJournalDlg dialog;
  ShowDialog(dialog);
  PressAlt(&dialog, Qt::Key_S);
  testing_app::Type(dialog.SearchEdit(), QStringLiteral("jäger"));
  // Any file left over from an earlier run is removed, so the comparison below reads only this
  // export.
  const fs::path target = fs::path(::testing::TempDir()) / "journal-export.csv";
  fs::remove(target);
  std::string asked;
  // Stands in for the save dialog: it records the caption and returns the target path, as if the
  // user had picked it.
  platform::SetSaveFileNameHookForTesting([&](std::string_view caption, std::string_view) {
    asked = std::string(caption);
    return std::optional<std::string>(target.string());
  });
  boxes.SetNextAnswer(platform::kIdOk);
  PressAlt(&dialog, Qt::Key_E);
  EXPECT_EQ(asked, "Journal exportieren");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(text::ToUtf8(boxes.shown[0]), "2 Zeilen nach " + target.string() + " exportiert.");
  const std::vector<JournalRow> rows = ReadJournal();
  // The expected file is a UTF-8 byte order mark, the header line, and the two shown rows (parcel,
  // then voucher) in the same CSV form that store::JournalCsvRow produces.
  const std::string expected = "\xEF\xBB\xBF" + std::string(store::kJournalCsvHeader) + "\n" +
                               store::JournalCsvRow(rows[parcel_ - 1]) + store::JournalCsvRow(rows[voucher_ - 1]);
  const std::string written = ReadWhole(target);
  EXPECT_EQ(written, expected);
  EXPECT_NE(written.find(";Frau J\xC3\xA4ger;"), std::string::npos);  // UTF-8
  // The 2000 cents appear as "20,00" between the separators, with a decimal comma.
  EXPECT_NE(written.find(";20,00;0,00;20,00;"), std::string::npos);

  // Into the data folder nothing is exported, and the user is told.
  platform::SetSaveFileNameHookForTesting([&](std::string_view, std::string_view) {
    return std::optional<std::string>(folder.DataFile("x.csv").string());
  });
  boxes.SetNextAnswer(platform::kIdOk);
  PressAlt(&dialog, Qt::Key_E);
  // The first export's message is still in the list, so the refusal is the second one.
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(text::ToUtf8(boxes.shown[1]).find("Es wurde nichts exportiert."), std::string::npos) << boxes.shown[1];
  EXPECT_FALSE(fs::exists(folder.DataFile("x.csv")));
}

TEST_P(JournalDlgTest, ReprintFillsTheFormAndItsPrintPointsAtTheFirstRow) {
  // The form window is opened first, because the journal is started here through its command and a
  // reprint fills that window's entry.
  Open();
  auto* statusBar = new app::CProgressStatusBar(&frame);
  statusBar->show();
  testing_app::ModalStepsScope modal;
  // With "Nachdrucken" (Alt+N), or with Enter on the row.
  const auto reprintRow = [](int row, bool withEnter = false) {
    testing_app::OnNextModal([row, withEnter](QWidget* shown) {
      auto* dialog = dynamic_cast<app::CJournalDlg*>(shown);
      ASSERT_NE(dialog, nullptr);
      QTableView* table = dialog->Table();
      table->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
      for (int i = 0; i < row; ++i) QTest::keyClick(table, Qt::Key_Down);
      if (withEnter) {
        QTest::keyClick(table, Qt::Key_Return);
      } else {
        PressAlt(dialog, Qt::Key_N);
      }
    });
  };
  reprintRow(1);  // the parcel
  Command(app::commands::kJournal);
  const FormEntry& e = window->Entry();
  EXPECT_EQ(e.formKind, Nachnahmepaket);
  EXPECT_EQ(window->Preview().GetForm()->GetKind(), Nachnahmepaket);
  EXPECT_EQ(e.name, "Frau J\xE4ger");
  EXPECT_EQ(e.verwendung, "Bestellung 4711");
  EXPECT_EQ(e.betrag, 2000);
  // The entry gets today's date, not the date stored in the seeded row.
  EXPECT_EQ(e.datum, TodayText());  // posted today, not on the day of the first print
  EXPECT_EQ(Text(app::form_ids::kName), "Frau Jäger");
  EXPECT_EQ(Text(app::form_ids::kBetrag), "20,00 €");
  EXPECT_EQ(e.reprintOf, parcel_);

  // Printed again (the voucher question answered with Abbrechen): a new row pointing at the first.
  platform::SetNextPrintDialogAnswer({true, "", (folder.Path() / "nachdruck.pdf").string()});
  markup.SetNextAnswer(platform::kIdCancel);
  Click(app::form_ids::kPrintButton);
  // Posted events are processed so the new journal row is written before the journal is read.
  ProcessPosted();
  std::vector<JournalRow> rows = ReadJournal();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[5].reprintOf, parcel_);
  EXPECT_EQ(rows[5].kind, Nachnahmepaket);
  EXPECT_EQ(rows[5].amountCents, 2000);
  EXPECT_EQ(rows[5].name, "Frau J\xE4ger");
  EXPECT_EQ(rows[5].datum, TodayText());
  EXPECT_EQ(rows[5].state, PaymentState::kOpen);
  // The entry is emptied after printing, so its reprintOf is reset to 0.
  EXPECT_EQ(e.reprintOf, 0u);  // the emptied entry is no reprint any more
  // The status bar counts the new open parcel: yesterday's 10,00, today's 12,50 and 2 × 20,00.
  EXPECT_EQ(statusBar->OpenSumPane()->text().toStdString(), "Offen: 62,50 € in 4 Nachnahmen");
  EXPECT_TRUE(statusBar->OpenSumPane()->isVisible());

  // The reprint of the reprint still points at the first print.
  reprintRow(4, true);
  Command(app::commands::kJournal);
  EXPECT_EQ(e.reprintOf, parcel_);
  platform::SetNextPrintDialogAnswer({true, "", (folder.Path() / "nachdruck2.pdf").string()});
  markup.SetNextAnswer(platform::kIdCancel);
  Click(app::form_ids::kPrintButton);
  ProcessPosted();
  rows = ReadJournal();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[6].reprintOf, parcel_);
  // The second reprint adds another open 20,00 €: 62,50 € + 20,00 € = 82,50 € across five rows.
  EXPECT_EQ(statusBar->OpenSumPane()->text().toStdString(), "Offen: 82,50 € in 5 Nachnahmen");
}

}  // namespace
