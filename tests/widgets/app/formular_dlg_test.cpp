/*
 * Drives the main form window through FormWindowFixture in the way a user does. Each test may
 * write data.ini, opens the window in a frame, then types into edits and leaves them with Tab,
 * clicks buttons or sends menu commands. It then compares the edit texts, the FormEntry behind
 * them and the fields of the composed preview form, read through Field. Leaving an edit takes its
 * text into the entry and recomposes the preview; a refused value shows a box instead and keeps
 * the focus. Boxes are answered in advance with boxes.SetNextAnswer and checked afterwards through
 * boxes.shown.
 */
#include "app/formular_dlg.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "form/field_text.h"
#include "form/layout.h"
#include "platform/open_url.h"
#include "res/strings.h"
#include "store/address_store.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/printed_entry.h"
#include "tests/unit/settings/folder_events.h"
#include "tests/widgets/app/form_window_fixture.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "time/date.h"
#include "ui/controls/label_ctrl.h"
#include "ui/html_ctrl.h"
#include "ui/skin_settings.h"

namespace {

using namespace app::form_ids;
using namespace text::literals;

// The date in the window's format, so the expectations hold on any day.
std::string Today() {
  CDate today;
  today.SetToday();
  return today.Format();
}

// The text of the first row of the shown form with that key.
std::string Field(app::CFormularDlg& window, const std::string& key) {
  // With no composed form the loop does not run and the marker text comes back, which then shows
  // in the failed comparison.
  const ComposedForm* layout = window.Preview().GetForm();
  for (int i = 0; layout && i < layout->GetCount(); ++i) {
    if (layout->GetKey(i) == key) return text::ToUtf8(layout->GetValue(i));
  }
  return "<no such key>";
}

using FormWindowTest = FormWindowFixture;

// No data.ini is written, so everything checked here is a default.
TEST_F(FormWindowTest, FirstStartWithoutSettings) {
  Open();
  const FormEntry& e = window->Entry();
  EXPECT_EQ(e.formKind, Nachnahmebrief);
  EXPECT_EQ(e.lastNummer, 1);
  EXPECT_EQ(e.loadedNumber, 0);
  EXPECT_EQ(Text(kDatum), Today());
  EXPECT_EQ(Text(kBetrag), "0,00 €");
  EXPECT_EQ(Field(*window, "NOTIZ"), Today());
  EXPECT_EQ(window->GetMenuId(), 128);
  EXPECT_EQ(window->GetToolbarId(), 128);
  // Without sender or bank data the summaries are the resource texts as they are stored, not
  // composed markup.
  EXPECT_EQ(window->GetDlgItemText(kSenderSummary), res::LoadString(129).value());
  EXPECT_EQ(window->GetDlgItemText(kBankSummary), res::LoadString(132).value());
  EXPECT_EQ(Focus(), window->GetDlgItem(kName));
  // Both headings are drawn white on black.
  for (int id : {kSenderHeading, kRecipientHeading}) {
    auto* heading = dynamic_cast<ui::CLabelCtrl*>(window->GetDlgItem(id));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->GetBackgroundColor(), platform::Rgb(0, 0, 0));
    EXPECT_EQ(heading->GetTextColor(), platform::Rgb(255, 255, 255));
  }

  // "LastNummer" defaults to 1 although nothing was ever stored: "Letzter" is offered but finds
  // nothing and changes nothing.
  EXPECT_TRUE(Enabled(kLastButton));
  EXPECT_FALSE(Enabled(kNewButton));
  // The typed name must survive the click on Letzter, which finds no record for number 1.
  TypeAndLeave(kName, QStringLiteral("Firma Groß"));
  Click(kLastButton);
  EXPECT_EQ(window->Entry().name, "Firma Groß"_cp);
  EXPECT_EQ(window->Entry().loadedNumber, 0);
  EXPECT_TRUE(Enabled(kLastButton));
  EXPECT_FALSE(Enabled(kNewButton));
}

TEST_F(FormWindowTest, SenderAndBankSummariesFromTheSettings) {
  WriteIni("Name=Fa. Jürgen\nStrasse=Weg 1\nStadt=12345 Ort\nInhaber=J. Kunz\n");
  Open();
  EXPECT_EQ(Text(kSenderSummary),
            "<strong>Absender:</strong><br><newline5>Fa. Jürgen<br>Weg 1<br><strong>12345 "
            "Ort</strong>");
  EXPECT_EQ(Text(kBankSummary),
            "<strong>Bankverbindung:</strong><br><newline5>Bank:<tab50><br>BLZ: <tab50><br>KTO: <tab50><br>Inhaber: "
            "<tab50>J. Kunz");
  EXPECT_EQ(Field(*window, "INHABER"), "J. Kunz");
  EXPECT_EQ(Field(*window, "ABS_STADT"), "12345 Ort");
}

TEST_F(FormWindowTest, LetzterAndNeuSwapTheirEnabledState) {
  // A stored record, with LastNummer pointing at it, gives Letzter something to load.
  const int32_t nummer =
      store::StorePrintedEntry(
          store::GetFileAddressStore(),
          {std::string("Firma Müller"_cp), std::string("Frau Öztürk"_cp), std::string("Hauptstraße 5"_cp),
           "12345 Musterstadt", std::string("Österreich"_cp), "Rechnung 17", "Kunde 4", "12.03.2015"},
          0, {})
          .nummer;
  ASSERT_GT(nummer, 0);
  WriteIni("LastNummer=" + std::to_string(nummer) + "\n");
  Open();
  // An amount typed before loading, to show that Letzter resets it to 0.
  TypeAndLeave(kBetrag, QStringLiteral("3"));

  Click(kLastButton);
  const FormEntry& e = window->Entry();
  EXPECT_EQ(e.loadedNumber, nummer);
  EXPECT_EQ(e.betrag, 0);
  EXPECT_EQ(Text(kName), "Firma Müller");
  EXPECT_EQ(Text(kName2), "Frau Öztürk");
  EXPECT_EQ(Text(kStrasse), "Hauptstraße 5");
  EXPECT_EQ(Text(kStadt), "12345 Musterstadt");
  EXPECT_EQ(Text(kLand), "Österreich");
  EXPECT_EQ(Text(kVerwendung), "Rechnung 17");
  EXPECT_EQ(Text(kVerwendung2), "Kunde 4");
  // The stored posting date was the last consignment's; this one goes out today.
  EXPECT_EQ(Text(kDatum), Today());
  EXPECT_EQ(Field(*window, "NOTIZ"), Today());
  EXPECT_EQ(Text(kBetrag), "0,00 €");
  EXPECT_EQ(Field(*window, "VERW1"), "Rechnung 17");
  EXPECT_EQ(Focus(), window->GetDlgItem(kBetrag));
  EXPECT_FALSE(Enabled(kLastButton));
  EXPECT_TRUE(Enabled(kNewButton));
  // The amount is selected there: what is typed replaces it.
  TypeKeys(Focus(), QStringLiteral("20"));
  QTest::keyClick(Focus(), Qt::Key_Tab);
  EXPECT_EQ(Text(kBetrag), "20,00 €");

  // A date is typed first, to show that Neu replaces it with today's.
  TypeAndLeave(kDatum, QStringLiteral("1.1.2027"));
  Click(kNewButton);
  for (int id : {kName, kName2, kStrasse, kStadt, kLand, kVerwendung, kVerwendung2}) {
    EXPECT_EQ(Text(id), "") << id;
  }
  // `e` refers to the window's live entry, so it already shows the state after Neu.
  EXPECT_EQ(e.land, "");
  // A new entry starts with today's date, whatever the last one held.
  EXPECT_EQ(e.datum, Today());
  EXPECT_EQ(Text(kDatum), Today());
  EXPECT_EQ(e.loadedNumber, 0);
  EXPECT_EQ(Field(*window, "VERW1"), "");
  EXPECT_EQ(Focus(), window->GetDlgItem(kName));
  EXPECT_TRUE(Enabled(kLastButton));
  EXPECT_FALSE(Enabled(kNewButton));
}

TEST_F(FormWindowTest, FormKindsSwitchThePreviewAndCarryCheckMarks) {
  WriteIni("Name2=VARNO QUILDESH\n");
  Open();
  TypeAndLeave(kVerwendung, QStringLiteral("Rechnung 4"));
  TypeAndLeave(kBetrag, QStringLiteral("7"));

  // The plain parcel disables amount and purpose lines but keeps their values in the entry: 700
  // cents and "Rechnung 4".
  Command(32799);  // "Normales &Paket"
  EXPECT_EQ(window->Entry().formKind, NormalesPaket);
  EXPECT_EQ(window->Preview().GetForm()->GetKind(), NormalesPaket);
  for (int id : {kBetrag, kVerwendung, kVerwendung2}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(kName));
  EXPECT_EQ(window->Entry().verwendung, "Rechnung 4");
  EXPECT_EQ(window->Entry().betrag, 700);
  // Every form-kind command stays enabled, and only the shown kind carries the check mark.
  for (const auto& [command, checked] :
       {std::pair{32784, false}, {32785, false}, {32794, false}, {32799, true}, {32801, false}}) {
    platform::CommandUI ui{command};
    EXPECT_TRUE(window->OnUpdateCommand(ui)) << command;
    EXPECT_TRUE(ui.enabled) << command;
    EXPECT_EQ(ui.checked, checked) << command;
  }

  // The collection voucher of this sender blacks out its box; the other kinds never do.
  Command(32794);
  // Mode 1 is the blacked-out box of the collection voucher; the amount of 7 is still composed.
  // The parcel form goes back to mode 0 and shows 7,00 + 2,00 = 9,00.
  EXPECT_EQ(window->Preview().GetForm()->GetMode(), 1);
  for (int id : {kBetrag, kVerwendung, kVerwendung2}) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_EQ(Field(*window, "BETRAG"), "7,00");
  Command(32785);
  EXPECT_EQ(window->Preview().GetForm()->GetMode(), 0);
  EXPECT_EQ(Field(*window, "BETRAG_PLUS_GEBUEHR"), "9,00");

  // Choosing the kind already shown recomposes nothing.
  WriteIni("Name2=VARNO QUILDESH\nGebuehr=500\n");
  Command(32785);
  EXPECT_EQ(Field(*window, "BETRAG_PLUS_GEBUEHR"), "9,00");
  Command(32784);
  EXPECT_EQ(Field(*window, "BETRAG"), "7,00");
  EXPECT_EQ(window->Preview().GetForm()->GetKind(), Nachnahmebrief);
}

// Each kind's edits: what its paper (a parcel with its collection voucher) does not print is
// disabled and says so; the recipient's lines stay open for the address book.
TEST_F(FormWindowTest, EditsTheShownFormDoesNotPrintAreDisabledWithAReason) {
  Open();
  // Each case lists, for one command, which of the four optional edits its paper prints; a
  // disabled edit's tooltip names that paper.
  struct Case {
    int command;
    const char* paper;
    bool verwendung, verwendung2, betrag, datum;
  } cases[] = {
      {32784, "auf dem Nachnahmeformular für Briefe", true, false, true, true},
      {32785, "auf dem Paketschein", true, true, true, false},
      {32794, "auf dem Inkassobeleg", true, true, true, false},
      {32799, "auf dem Paketschein", false, false, false, false},
      {32801, "auf dem Auslandsbeleg", true, true, true, false},
  };
  for (const Case& c : cases) {
    Command(c.command);
    const std::pair<int, bool> edits[] = {
        {kVerwendung, c.verwendung}, {kVerwendung2, c.verwendung2}, {kBetrag, c.betrag}, {kDatum, c.datum}};
    for (const auto& [id, printed] : edits) {
      EXPECT_EQ(Enabled(id), printed) << c.command << " " << id;
      EXPECT_EQ(EditOf(id)->toolTip().toStdString(), printed ? "" : "Wird " + std::string(c.paper) + " nicht gedruckt.")
          << c.command << " " << id;
    }
    // The address lines stay enabled for every kind.
    for (int id : {kName, kName2, kStrasse, kStadt, kLand}) EXPECT_TRUE(Enabled(id)) << c.command << " " << id;
  }
}

// What an edit takes is what the stored address and every print keep: nothing more can be put in,
// and what is refused is said beside the edit.
TEST_F(FormWindowTest, EditsTakeNoMoreThanTheAddressKeepsAndSaySo) {
  Open();
  Command(32785);                                                           // the parcel form, which prints Verwendung2
  // One character over the 39-character limit of name and street, and more than the other two
  // limits.
  const std::string company = "Musterhandel Kühn & Söhne GmbH und Co. KG";  // 41 letters
  // The parcel form is shown because the letter form disables Verwendung2, as the cases table
  // above shows.
  for (const auto& [id, limit] : {std::pair{kName, 39}, {kStrasse, 39}, {kLand, 29}, {kVerwendung2, 27}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(EditOf(id)->LimitText(), "Höchstens " + std::to_string(limit) + " Zeichen.");
    // Pasted: nothing of a text that does not fit is taken, so nothing is cut unseen.
    EditOf(id)->setFocus();
    QGuiApplication::clipboard()->setText(QString::fromStdString(company));
    // The pasted text is refused whole: the edit stays empty and the hint gives the length it
    // would have had.
    QTest::keySequence(EditOf(id), QKeySequence::Paste);
    EXPECT_EQ(Text(id), "");
    EXPECT_NE(EditOf(id)->LetterHint().find("es wären 41 geworden"), std::string::npos);
    // Typed: the key past the limit is refused and said.
    TypeAndLeave(id, QString(limit + 1, QLatin1Char('x')));
    EXPECT_EQ(EditOf(id)->text(), QString(limit, QLatin1Char('x')));
    EXPECT_EQ(EditOf(id)->LetterHint(), "In dieses Feld passen höchstens " + std::to_string(limit) +
                                            " Zeichen, es wären " + std::to_string(limit + 1) +
                                            " geworden. Die Eingabe wurde nicht übernommen.");
  }
  EXPECT_EQ(window->Entry().name, std::string(39, 'x'));
  EXPECT_EQ(window->Entry().land, std::string(29, 'x'));
}

TEST_F(FormWindowTest, LeavingTheAmountShowsItInItsNormalForm) {
  Open();
  // "12,5" is taken as 1250 cents: the edit shows it with two decimals and the euro sign, and the
  // preview field shows it without the sign.
  TypeAndLeave(kBetrag, QStringLiteral("12,5"));
  EXPECT_EQ(Text(kBetrag), "12,50 €");
  EXPECT_EQ(window->Entry().betrag, 1250);
  EXPECT_EQ(Field(*window, "BETRAG"), "12,50");
  EXPECT_EQ(Focus(), window->GetDlgItem(kPrintButton));  // the next in the tab order
}

// A recomposition reads "data.ini" once, and the next one sees what another copy wrote meanwhile.
TEST_F(FormWindowTest, LeavingAFieldReadsTheSettingsOnceAndSeesAnotherCopysChange) {
  // The fee of 100 is set so the settings are complete; the check is on the sender's street, which
  // comes from the same file.
  WriteIni("Name=Laden\nStrasse=Alter Weg 1\nGebuehr=100\n");
  Open();
  // data.ini is written into the "daten" folder, and the watcher counts how often it is opened
  // there.
  FolderEvents events(folder.Path() / "daten");
  ASSERT_TRUE(events.Watching());
  TypeAndLeave(kBetrag, QStringLiteral("10"));
  EXPECT_EQ(events.Take("data.ini").opened, 1);
  EXPECT_EQ(Field(*window, "ABS_STRASSE"), "Alter Weg 1");

  WriteIni("Name=Laden\nStrasse=Neuer Weg 2\nGebuehr=100\n");
  // Drops what the rewrite itself recorded, so the next count covers only the recomposition.
  events.Take("data.ini");
  TypeAndLeave(kVerwendung, QStringLiteral("Rechnung 7"));
  EXPECT_EQ(events.Take("data.ini").opened, 1);
  EXPECT_EQ(Field(*window, "ABS_STRASSE"), "Neuer Weg 2");
}

TEST_F(FormWindowTest, AnUnreadableDateIsRefusedAndKeepsTheFocus) {
  Open();
  TypeAndLeave(kVerwendung, QStringLiteral("Rechnung"));
  // The answer is queued for the date message that comes two lines on, not for the amount.
  boxes.SetNextAnswer(platform::kIdOk);
  // TypeInto does not leave the amount; the move into the date does, and that takes the 5.
  TypeInto(kBetrag, QStringLiteral("5"));
  // Month 13 does not exist: the box appears, the text stays for correction and the entry keeps
  // today's date.
  TypeAndLeave(kDatum, QStringLiteral("1.13.05"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Bitte geben Sie ein gültiges Datum ein."_cp);
  EXPECT_EQ(Focus(), window->GetDlgItem(kDatum));
  EXPECT_EQ(Text(kDatum), "1.13.05");
  EXPECT_EQ(window->Entry().datum, Today());
  // The fields before the date were taken and composed all the same.
  EXPECT_EQ(window->Entry().betrag, 500);
  EXPECT_EQ(Field(*window, "VERW1"), "Rechnung");

  // Commas are accepted as separators, and leaving the edit turns the text into the normal form
  // with two-digit day and month and a four-digit year.
  TypeAndLeave(kDatum, QStringLiteral("5,3,2005"));
  EXPECT_EQ(Text(kDatum), "05.03.2005");
  EXPECT_EQ(Field(*window, "NOTIZ"), "05.03.2005");
  // An empty date is allowed: the entry and NOTIZ become empty and no further box appears.
  TypeAndLeave(kDatum, QString());
  EXPECT_EQ(window->Entry().datum, "");
  EXPECT_EQ(Field(*window, "NOTIZ"), "");
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FormWindowTest, ImportFileFillsTheEntry) {
  struct Case {
    const char* content;
    const char* name;
    const char* stadt;
    const char* verwendung;
    const char* betragText;
  };
  // Keys match regardless of case (STADT). betrag is read as cents, so 1500 is 15,00 € and "15,00"
  // ends up as 0,15 €. "Rechnung=Nr" is cut at its '=' to "Rechnung". land=Polen does not replace
  // the country.
  const Case cases[] = {
      {"name=Muster GmbH\nbetrag=1500\nSTADT=Musterstadt\nland=Polen\n", "Muster GmbH", "Musterstadt", "", "15,00 €"},
      {"verwendung=Rechnung=Nr\nbetrag=15,00\n", "", "", "Rechnung", "0,15 €"},
  };
  Open();
  for (const Case& c : cases) {
    // Each case starts from a new entry, and the country is set by hand to show that the import
    // leaves it alone.
    window->NewEntry();
    window->Entry().land = "Deutschland";
    const auto path = folder.Path() / "import.txt";
    std::ofstream(path) << c.content;
    window->ImportEntryFile(path.string());
    EXPECT_TRUE(window->Entry().imported) << c.content;
    EXPECT_EQ(Text(kName), c.name) << c.content;
    EXPECT_EQ(Text(kStadt), c.stadt) << c.content;
    EXPECT_EQ(Text(kVerwendung), c.verwendung) << c.content;
    EXPECT_EQ(Text(kBetrag), c.betragText) << c.content;
    EXPECT_EQ(Text(kLand), "Deutschland") << c.content;
    EXPECT_EQ(Field(*window, "VERW1"), c.verwendung) << c.content;
  }

  // A file that cannot be read changes nothing, and the message names file and reason.
  window->Entry().imported = false;
  // A pipe and a directory both exist but are not regular files.
  const std::string fifo = (folder.Path() / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = (folder.Path() / "gross.txt").string();
  // One byte over 1 MB, the smallest file the size check refuses.
  std::ofstream(big) << std::string(1024 * 1024 + 1, 'x');
  const struct {
    std::string path;
    const char* reason;
  } refused[] = {
      {(folder.Path() / "missing.txt").string(), "Die Datei gibt es nicht."},
      {folder.Path().string(), "keine gewöhnliche Datei"},
      {fifo, "keine gewöhnliche Datei"},
      {big, "größer als 1 MB"},
  };
  for (const auto& r : refused) {
    boxes.SetNextAnswer(platform::kIdOk);
    window->ImportEntryFile(r.path);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_NE(boxes.shown.back().find(std::string("„"_cp) + r.path + std::string("“"_cp)), std::string::npos)
        << boxes.shown.back();
    EXPECT_NE(boxes.shown.back().find(text::FromUtf8Lossy(r.reason)), std::string::npos) << boxes.shown.back();
  }
  // One box per refused file and none for the good ones; the entry still holds the second case's
  // purpose line.
  EXPECT_EQ(boxes.shown.size(), 4u);
  EXPECT_FALSE(window->Entry().imported);
  EXPECT_EQ(Text(kVerwendung), "Rechnung");
}

TEST_F(FormWindowTest, AmountsAreReadAsPeopleWriteMoneyOrRefused) {
  Open();
  const struct {
    const char* typed;
    const char* shown;  // nullptr: refused, the typed text stays for correction
  } cases[] = {
      {"1.234,56", "1.234,56 €"},
      {"1,234.56", "1.234,56 €"},
      {"1234,56", "1.234,56 €"},
      {"1234.56 EUR", "1.234,56 €"},
      {"1.234,56 €", "1.234,56 €"},
      {"0.5", "0,50 €"},
      {"12.5 EUR", "12,50 €"},
      {"12,5 €", "12,50 €"},
      {"", "0,00 €"},
      {"9999,99", "9.999,99 €"},  // the letter form prints no fee: the largest amount its boxes hold
      {"12.345", nullptr},
      {"12,555", nullptr},
      {"1234,567", nullptr},
      {"1e9", nullptr},
      {"100000000", nullptr},
      {"zwölf", nullptr},
      {"10000", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const size_t before = boxes.shown.size();
    if (!c.shown) boxes.SetNextAnswer(platform::kIdOk);
    TypeAndLeave(kBetrag, QString::fromUtf8(c.typed));
    if (c.shown) {
      EXPECT_EQ(boxes.shown.size(), before);
      EXPECT_EQ(Text(kBetrag), c.shown);
      // The shown text reads back to the same cents.
      const Cents cents = window->Entry().betrag;
      // Reading the edits back into the entry must give the same cents, so the shown text and the
      // stored amount agree.
      window->UpdateData(true);
      EXPECT_EQ(window->Entry().betrag, cents);
      continue;
    }
    ASSERT_EQ(boxes.shown.size(), before + 1);
    EXPECT_NE(boxes.shown.back().find(text::FromUtf8Lossy(std::string("„") + c.typed + "“")), std::string::npos)
        << boxes.shown.back();
    EXPECT_NE(boxes.shown.back().find("zum Beispiel"), std::string::npos);
    EXPECT_EQ(Focus(), window->GetDlgItem(kBetrag));
    // The whole refused text is selected, ready to be typed over.
    EXPECT_EQ(EditOf(kBetrag)->selectedText(), QString::fromUtf8(c.typed));
  }
  // On the letter form no refusal mentions a fee, because none is printed there.
  EXPECT_EQ(boxes.shown.back().find("Gebühr"_cp), std::string::npos) << boxes.shown.back();
}

// The fee takes room in the amount boxes only on the form that prints amount plus fee, and the
// rule follows the kind shown: an amount taken on the letter form is refused once the parcel
// form is chosen.
TEST_F(FormWindowTest, TheFeeCountsOnlyWhereTheShownFormPrintsIt) {
  Open();
  const struct {
    int command;
    const char* typed;
    bool taken;
  } cases[] = {
      {32785, "9997,99", true}, {32785, "9998", false},    // "&Nachnahmepaket": amount plus 2,00
      {32784, "9998", true},    {32794, "9999,99", true},  // letter form, collection voucher
      {32801, "9999,99", true}, {32801, "10000", false},   // abroad
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " " + c.typed);
    Command(c.command);
    const size_t before = boxes.shown.size();
    if (!c.taken) boxes.SetNextAnswer(platform::kIdOk);
    TypeAndLeave(kBetrag, QString::fromUtf8(c.typed));
    ASSERT_EQ(boxes.shown.size(), before + (c.taken ? 0 : 1));
    if (c.taken) continue;
    const bool parcel = c.command == 32785;
    EXPECT_EQ(boxes.shown.back().find("Gebühr (2,00 €)"_cp) != std::string::npos, parcel) << boxes.shown.back();
    // A valid amount is restored so the next command's switch does not meet the refused one.
    TypeAndLeave(kBetrag, QStringLiteral("1"));
  }

  Command(32784);
  // Taken on the letter form as 999800 cents; the parcel form then refuses it when the edits are
  // read again, naming the fee.
  TypeAndLeave(kBetrag, QStringLiteral("9998"));
  EXPECT_EQ(window->Entry().betrag, 999800);
  Command(32785);
  boxes.SetNextAnswer(platform::kIdOk);
  const size_t before = boxes.shown.size();
  EXPECT_FALSE(window->UpdateData(true));
  ASSERT_EQ(boxes.shown.size(), before + 1);
  EXPECT_NE(boxes.shown.back().find("Gebühr (2,00 €)"_cp), std::string::npos) << boxes.shown.back();
}

TEST_F(FormWindowTest, TwoYearDigitsAreThisCenturyAndADayTheMonthLacksIsRefused) {
  Open();
  // Two year digits are read as 20xx: "26" becomes 2026.
  TypeAndLeave(kDatum, QStringLiteral("15.12.26"));
  EXPECT_EQ(Text(kDatum), "15.12.2026");
  EXPECT_EQ(Field(*window, "NOTIZ"), "15.12.2026");
  // 31 February and a 32nd day are both refused; the text stays, the focus stays and the entry
  // keeps 15.12.2026.
  for (const QString& typed : {QStringLiteral("31.02.2026"), QStringLiteral("32.01.2020")}) {
    boxes.SetNextAnswer(platform::kIdOk);
    TypeAndLeave(kDatum, typed);
    EXPECT_EQ(boxes.shown.back(), "Bitte geben Sie ein gültiges Datum ein."_cp);
    EXPECT_EQ(Text(kDatum), typed.toStdString());
    EXPECT_EQ(Focus(), window->GetDlgItem(kDatum));
    EXPECT_EQ(window->Entry().datum, "15.12.2026");
  }
}

TEST_F(FormWindowTest, TypedMarkupStaysTextOnTheFormAndInTheSummary) {
  WriteIni("Name=<b>Holz & Co\nStrasse=Weg <br> 1\nStadt=12345 Ort\n");
  Open();
  Command(32801);  // the form for abroad carries the recipient's name line
  // The form for abroad composes NAME1UND2 from the typed name, which carries a tag.
  TypeAndLeave(kName, QStringLiteral("A<br>B"));
  // What the preview and printer draw of the name: the text as typed.
  EXPECT_EQ(FieldTextLines(Field(*window, "NAME1UND2")), "A<br>B");
  // The summary's markup keeps its own tags and shows the sender's "<" as text.
  EXPECT_EQ(Text(kSenderSummary),
            "<strong>Absender:</strong><br><newline5><lt>b>Holz & Co<br>Weg <lt>br> 1<br>"
            "<strong>12345 Ort</strong>");
}

TEST_F(FormWindowTest, AltToTheMenuIsNotLeavingTheField) {
  Open();
  // An impossible date is typed but the edit is not left, so no check has run yet.
  TypeInto(kDatum, QStringLiteral("1.13.05"));
  // The menu bar takes the focus as Alt gives it: no date message (none is answered).
  QFocusEvent menuBar(QEvent::FocusOut, Qt::MenuBarFocusReason);
  // A focus loss for the menu bar is not treated as leaving the field, so no date check runs.
  QApplication::sendEvent(EditOf(kDatum), &menuBar);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(boxes.shown.empty());
  // Tab still is.
  boxes.SetNextAnswer(platform::kIdOk);
  // Tab leaves the field, and the refused date brings up exactly one box.
  QTest::keyClick(EditOf(kDatum), Qt::Key_Tab);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(FormWindowTest, EnterAndEscapeLeaveTheWindowOpenAndTheEntryAsItWas) {
  Open();
  TypeAndLeave(kName, QStringLiteral("Anna"));
  TypeAndLeave(kBetrag, QStringLiteral("4"));
  // The entry is copied so its values can be compared once all the keys have been pressed.
  const FormEntry before = window->Entry();
  // Verwendung2 is not printed on the letter form and takes no focus there.
  for (int id : {kName, kName2, kStrasse, kStadt, kLand, kVerwendung, kDatum, kBetrag}) {
    EditOf(id)->setFocus();
    QTest::keyClick(EditOf(id), Qt::Key_Return);
    // Return, keypad Enter and Escape in turn; posted events are run, so a close they might post
    // would delete the window and empty the QPointer.
    QTest::keyClick(EditOf(id), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(EditOf(id), Qt::Key_Escape);
    ProcessPosted();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible()) << id;
    EXPECT_EQ(Focus(), EditOf(id));
  }
  EXPECT_EQ(window->Entry().name, before.name);
  EXPECT_EQ(window->Entry().betrag, before.betrag);
  EXPECT_EQ(window->Entry().datum, before.datum);
  // No markup message box came up either.
  EXPECT_EQ(markup.shown.size(), 0u);
}

// The paste command is enabled only while the clipboard holds text.
TEST_F(FormWindowTest, PasteIsOfferedOnlyWhileTheClipboardHoldsText) {
  Open();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("Max Muster\nWeg 1\n12345 Ort"));
  platform::CommandUI paste{app::commands::kPaste};
  EXPECT_TRUE(window->OnUpdateCommand(paste));
  EXPECT_TRUE(paste.enabled);
  clipboard->clear();
  paste = platform::CommandUI{app::commands::kPaste};
  EXPECT_TRUE(window->OnUpdateCommand(paste));
  EXPECT_FALSE(paste.enabled);
  // The window does not handle the print command's state: OnUpdateCommand returns false.
  platform::CommandUI print{app::commands::kPrint};
  EXPECT_FALSE(window->OnUpdateCommand(print));
}

TEST_F(FormWindowTest, HandbuchOpensTheManualOfTheProgramFolder) {
  std::filesystem::create_directories(folder.Path() / "handbuch");
  std::ofstream(folder.Path() / "handbuch" / "index.htm") << "<html></html>";
  std::vector<QUrl> opened;
  // The opener records the URL instead of launching a browser, and is reset right after the
  // command so nothing later uses it.
  platform::SetUrlOpenerForTesting([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  Open();
  Command(app::commands::kManual);
  platform::SetUrlOpenerForTesting(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  // The manual opened is handbuch/index.htm of the program folder, given as a local file URL.
  EXPECT_EQ(opened[0].toLocalFile().toStdString(), (folder.Path() / "handbuch" / "index.htm").string());
}

TEST_F(FormWindowTest, ResizingKeepsTheControlsInProportion) {
  Open(800, 440);
  const QRect edit = EditOf(kName)->geometry();
  const QRect label = window->GetDlgItem(1004)->geometry();
  const QRect preview = window->Preview().geometry();
  // The preview starts in A4 proportion.
  EXPECT_NEAR(static_cast<double>(preview.width()) / preview.height(), 210.0 / 297.0, 0.01);

  // Rounding of the scaled reference rectangles allows a pixel or two.
  auto near = [](const QRect& actual, const QRect& expected) {
    // Allows up to 2 px of difference on each coordinate.
    return std::abs(actual.x() - expected.x()) <= 2 && std::abs(actual.y() - expected.y()) <= 2 &&
           std::abs(actual.width() - expected.width()) <= 2 && std::abs(actual.height() - expected.height()) <= 2;
  };
  // Doubling the window doubles the edit's position and width but not its height. The label keeps
  // its height too, while the preview doubles in every direction.
  window->resize(window->width() * 2, window->height() * 2);
  const QRect grownEdit = EditOf(kName)->geometry();
  EXPECT_TRUE(near(grownEdit, QRect(edit.x() * 2, edit.y() * 2, edit.width() * 2, grownEdit.height())));
  EXPECT_EQ(grownEdit.height(), edit.height());
  EXPECT_EQ(window->GetDlgItem(1004)->height(), label.height());
  EXPECT_TRUE(near(window->Preview().geometry(),
                   QRect(preview.x() * 2, preview.y() * 2, preview.width() * 2, preview.height() * 2)));
}

}  // namespace

namespace {

// Maximised on the screens the program is used on, less the frame's menu, toolbar and status bar.
TEST_F(FormWindowTest, EveryControlVisibleWithoutOverlapOnCommonScreens) {
  // Full sender and bank data, so both summaries have every line to fit.
  WriteIni(
      "Name=Versand Kühn\nName2=Jürgen Weiß\nStrasse=Lagerweg 2\nStadt=54321 Hafen\nBank=Sparkasse Nord\n"
      "Blz=20050000\nKto=4711\nInhaber=Kühn KG\n");
  // The colour and picture the start-up gives every skinned window.
  const ui::SkinSettings skinBefore = ui::GetSkinSettings();
  // The picture is copied into the test's program folder, and the old skin is kept so it can be
  // restored after the loop.
  std::filesystem::copy_file(std::filesystem::path(BORVENDA_PROGRAM_DIR) / "bg0.jpg", folder.Path() / "bg0.jpg");
  ui::GetSkinSettings().ApplyStartup(platform::Rgb(255, 240, 192), (folder.Path() / "bg0.jpg").string(), 132, 131);
  // 960 x 540: 1920 x 1080 at a screen scale of 2.
  for (const QSize screen : {QSize(1280, 1024), QSize(1920, 1080), QSize(960, 540)}) {
    SCOPED_TRACE(screen.width());
    // 110 px come off each screen height for the frame's bars. A fresh window is opened per size
    // and destroyed at the end of the iteration.
    Open(screen.width(), screen.height() - 110);
    TypeAndLeave(kName, QStringLiteral("Müller GmbH"));
    TypeAndLeave(kName2, QStringLiteral("Frau Jäger"));
    TypeAndLeave(kStrasse, QStringLiteral("Hauptstraße 5"));
    TypeAndLeave(kBetrag, QStringLiteral("12,5"));
    const QRect client = window->rect();
    std::vector<QWidget*> shown;
    for (QWidget* control : window->GetControls()) {
      if (!control->isVisible()) continue;
      // Every visible control must lie inside the window and be more than 8 px high, or it cannot
      // be read.
      EXPECT_TRUE(client.contains(control->geometry())) << platform::GetDlgCtrlID(control);
      EXPECT_GT(control->height(), 8) << platform::GetDlgCtrlID(control);
      shown.push_back(control);
    }
    EXPECT_EQ(shown.size(), window->GetControls().size() - 1);  // all but the panel placeholder
    // The summaries show every line without a scroll bar.
    for (int id : {kSenderSummary, kBankSummary}) {
      auto* summary = dynamic_cast<ui::CHtmlCtrl*>(window->GetDlgItem(id));
      ASSERT_NE(summary, nullptr);
      // The HTML controls lay out only when painted, so a grab is needed before their sizes mean
      // anything.
      summary->grab();  // laid out when painted
      EXPECT_FALSE(summary->IsScrollBarShown()) << id;
      EXPECT_LE(summary->ContentHeight(), summary->ClientRect().height()) << id;
    }
    // Every pair of visible controls is compared once; any intersection is reported with both
    // control ids.
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
            << platform::GetDlgCtrlID(shown[i]) << " overlaps " << platform::GetDlgCtrlID(shown[j]);
      }
    }
    // The picture of the form keeps the A4 proportion inside the preview and fills one direction.
    const output::FormPreview& preview = window->Preview().GetPreview();
    const QImage image = window->grab().toImage();
    ASSERT_GT(preview.GetScale(), 0.0);
    // The drawn picture size is the picture size times the preview scale.
    const double w = preview.GetPictureWidth() * preview.GetScale();
    const double h = preview.GetPictureHeight() * preview.GetScale();
    EXPECT_NEAR(w / h, 210.0 / 297.0, 0.01);
    // The picture fills the preview's width or its height within 1 px, and keeps the A4 ratio in
    // the other direction.
    EXPECT_TRUE(std::abs(w - window->Preview().width()) <= 1 || std::abs(h - window->Preview().height()) <= 1);
    // Screenshots are saved only when this variable names a folder, one file per screen width.
    if (const char* dir = std::getenv("BORVENDA_SCREENSHOT_DIR")) {
      image.save(QString::fromUtf8(dir) + QStringLiteral("/form_window_%1.png").arg(screen.width()));
    }
    window->DestroyView();
  }
  // Restores the skin that was in place before the test.
  ui::GetSkinSettings() = skinBefore;
}

}  // namespace
