// The sender dialog, the address search, the options sheet and the clipboard import as the user
// reaches them from the main form window: its commands, and what the window shows afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTabBar>

#include "app/formular_dlg.h"
#include "app/option_page0.h"
#include "app/suchen_dlg.h"
#include "dialog_driver.h"
#include "form/layout.h"
#include "platform/printer.h"
#include "platform/widgets/property_sheet.h"
#include "settings/data_ini.h"
#include "store/address_store.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/printed_entry.h"
#include "tests/widgets/app/form_window_fixture.h"
#include "tests/widgets/output/pdf_words.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

namespace {

// The date as the window formats it, so the expectations hold on any day.
std::string Today() {
  CDate today;
  today.SetToday();
  return today.Format();
}

using namespace text::literals;
using namespace app::form_ids;
using testing_app::OnNextModal;

// Finds the first field of the preview's composed form with that key. With no form, or no such
// key, it returns a text naming the key, and that text appears in the failure message.
std::string Field(app::CFormularDlg& window, const std::string& key) {
  const ComposedForm* layout = window.Preview().GetForm();
  for (int32_t i = 0; layout && i < layout->GetCount(); ++i) {
    if (layout->GetKey(i) == key) return text::ToUtf8(layout->GetValue(i));
  }
  return "(no field " + key + ")";
}

// The scope member is destroyed before the fixture's window, so at test end it fails the test for
// any OnNextModal steps whose dialog never opened.
class FormWindowDialogs : public FormWindowFixture {
 protected:
  testing_app::ModalStepsScope modalSteps;
};

// Each case rewrites data.ini and refreshes only the summaries; a null expectation skips that
// summary, and the substr compare checks the expected text as a prefix.
TEST_F(FormWindowDialogs, SenderSummariesForPartialData) {
  Open();
  struct Case {
    const char* ini;
    const char* sender;
    const char* bank;
  } cases[] = {
      {"Name=Eva\nStadt=Ulm\n", "<strong>Absender:</strong><br><newline5>Eva<br><br><strong>Ulm</strong>", nullptr},
      {"Name2=Zweite\n", "<strong>Absender:</strong><br><newline5><br>Zweite<br><br><strong></strong>", nullptr},
      {"Inhaber=Eva Müller\n", nullptr,
       "<strong>Bankverbindung:</strong><br><newline5>Bank:<tab50><br>BLZ: <tab50><br>KTO: <tab50><br>Inhaber: "
       "<tab50>Eva Müller"},
      // Country, IBAN and BIC make no summary of their own.
      {"Land=Polen\nIban=DE00\nBic=X\n", "<strong>Absender:</strong><br><newline5>Kein Absender angegeben.",
       "<strong>Bankverbindung:</strong><br><newline5>Keine Bankverbindung angegeben."},
      // Stored texts are shown as typed: a tag stays text, a "%s" stays.
      {"Name=<b>Fett</b>\nStrasse=100%s\nStadt=Ort\n",
       "<strong>Absender:</strong><br><newline5><lt>b>Fett<lt>/b><br>100%s<br><strong>Ort</strong>", nullptr},
  };
  // Cases run in order on one window, so each relies on WriteIni replacing the whole file rather
  // than adding to it.
  for (const Case& c : cases) {
    WriteIni(c.ini);
    window->RefreshSenderSummary();
    if (c.sender) {
      EXPECT_EQ(Text(kSenderSummary).substr(0, std::string(c.sender).size()), c.sender) << c.ini;
    }
    if (c.bank) {
      EXPECT_EQ(Text(kBankSummary).substr(0, std::string(c.bank).size()), c.bank) << c.ini;
    }
  }
}

TEST_F(FormWindowDialogs, SenderDialogOkShowsTheNewSenderEverywhere) {
  Open();
  // The steps must be queued before the command, because the command blocks in the dialog's modal
  // loop until the dialog closes; a timer runs the steps inside that loop.
  OnNextModal([this](QWidget* dialog) {
    auto* d = static_cast<platform::Dialog*>(dialog);
    // The country edit of the sender dialog starts with Deutschland when data.ini holds no
    // country.
    EXPECT_EQ(d->GetDlgItemText(1022), "Deutschland");
    auto* name = dynamic_cast<platform::Edit*>(d->GetDlgItem(1008));
    name->setFocus();
    TypeKeys(name, QString::fromUtf8("Fa. Jürgen"));
    auto* stadt = dynamic_cast<platform::Edit*>(d->GetDlgItem(1011));
    stadt->setFocus();
    TypeKeys(stadt, "12345 Ort");
    // Return in an edit accepts the dialog like OK, which stores the data and refreshes both the
    // summary and the preview's ABS_STADT.
    QTest::keyClick(stadt, Qt::Key_Return);
  });
  Command(app::commands::kSenderData);
  EXPECT_EQ(Text(kSenderSummary),
            "<strong>Absender:</strong><br><newline5>Fa. Jürgen<br><br><strong>12345 Ort</strong>");
  EXPECT_EQ(Field(*window, "ABS_STADT"), "12345 Ort");
}

TEST_F(FormWindowDialogs, SenderDialogCancelChangesNothingOnScreen) {
  WriteIni("Name=Eva\nStadt=Ulm\n");
  Open();
  const std::string before = Text(kSenderSummary);
  OnNextModal([](QWidget* dialog) {
    auto* d = static_cast<platform::Dialog*>(dialog);
    auto* name = dynamic_cast<platform::Edit*>(d->GetDlgItem(1008));
    name->setFocus();
    TypeKeys(name, "xyz");
    // Escape closes the dialog without storing, so neither the screen nor data.ini sees "xyz".
    QTest::keyClick(name, Qt::Key_Escape);
  });
  Command(app::commands::kSenderData);
  EXPECT_EQ(Text(kSenderSummary), before);
  EXPECT_EQ(CDataIni().GetName(), "Eva");
}

TEST_F(FormWindowDialogs, SearchLoadsTheAddressWithAmountZeroAndTheFocusInTheAmount) {
  // Two stored records, of which only the first contains "Müller"; its number is kept to check
  // which record was loaded.
  const int32_t nummer = store::StorePrintedEntry(store::GetFileAddressStore(),
                                                  {"Herrn", std::string("Hans Müller"_cp), "Am Markt 1", "10115 Berlin",
                                                   "Deutschland", "Rechnung 9", "Kunde 3", "12.03.2015"},
                                                  0, {})
                             .nummer;
  store::StorePrintedEntry(store::GetFileAddressStore(),
                           {"Frau", "Eva Zander", "Ring 2", "89073 Ulm", "Deutschland", "", "", ""}, 0, {});
  Open();
  // An amount is typed first, to show that loading a found address resets it to 0.
  TypeAndLeave(kBetrag, "12,50");
  EXPECT_EQ(window->Entry().betrag, 1250);
  OnNextModal([](QWidget* dialog) {
    auto* edit = static_cast<platform::Dialog*>(dialog)->GetDlgItem(app::CSuchenDlg::kTermEditId);
    // The upper-case term still finds "Hans Müller", and Return in the term edit runs the search
    // and loads the hit.
    TypeKeys(edit, QString::fromUtf8("MÜLLER"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  Click(kSearchButton);  // the button posts the command
  // Only now does the posted command run, and it blocks in the search dialog where the queued
  // steps take over.
  ProcessPosted();
  const FormEntry& e = window->Entry();
  EXPECT_EQ(e.loadedNumber, nummer);
  EXPECT_EQ(e.betrag, 0);
  EXPECT_EQ(Text(kName2), "Hans Müller");
  EXPECT_EQ(Text(kStadt), "10115 Berlin");
  EXPECT_EQ(Text(kVerwendung), "Rechnung 9");
  EXPECT_EQ(Text(kDatum), Today());  // the stored date was the last consignment's
  EXPECT_EQ(Text(kBetrag), "0,00 €");
  EXPECT_EQ(Field(*window, "VERW1"), "Rechnung 9");
  // After loading, the focus is in the amount, the one field the stored record does not supply.
  EXPECT_EQ(frame.focusWidget(), window->GetDlgItem(kBetrag));
  EXPECT_TRUE(Enabled(kNewButton));

  // Cancelling the next search leaves the loaded address as it is.
  OnNextModal([](QWidget* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape); });
  Command(app::commands::kSearch);
  EXPECT_EQ(window->Entry().loadedNumber, nummer);
  EXPECT_EQ(Text(kName2), "Hans Müller");
}

TEST_F(FormWindowDialogs, OptionsTakeEffectInThePreviewAtOnce) {
  WriteIni("Name=Eva\n");
  Open();
  // Choosing the parcel form first matters: only it composes BETRAG_PLUS_GEBUEHR, 10,00 + 2,00 fee
  // = 12,00.
  Command(GetFormKindInfo(Nachnahmepaket).command);  // the parcel form shows amount plus fee
  TypeAndLeave(kBetrag, "10");
  EXPECT_EQ(Field(*window, "BETRAG_PLUS_GEBUEHR"), "12,00");
  OnNextModal([](QWidget* window) {
    auto* sheet = dynamic_cast<platform::PropertySheet*>(window);
    ASSERT_NE(sheet, nullptr);
    auto* page0 = dynamic_cast<app::COptionPage0*>(sheet->GetPage(0));
    auto* horizontal = dynamic_cast<platform::Edit*>(page0->GetDlgItem(app::COptionPage0::kOffsetXEditId));
    horizontal->setFocus();
    // Three Up presses step the horizontal offset from 0 to 3, which the preview shows as offsets
    // {3, 0}.
    for (int i = 0; i < 3; ++i) QTest::keyClick(horizontal, Qt::Key_Up);
    auto* tabs = dynamic_cast<QTabBar*>(sheet->GetDlgItem(platform::kSheetTabControlId));
    // The fee edit lives on the second page, so the tab is clicked before the edit is used.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    auto* fee = dynamic_cast<platform::Edit*>(sheet->GetPage(1)->GetDlgItem(1042));
    fee->setFocus();
    fee->selectAll();
    TypeKeys(fee, "3,5");
    QTest::mouseClick(sheet->GetDlgItem(platform::kDialogOk), Qt::LeftButton);
  });
  Command(app::commands::kOptions);
  // New fee 3,50 with the same amount: 10,00 + 3,50 = 13,50, shown as soon as OK closes the sheet.
  EXPECT_EQ(Field(*window, "BETRAG_PLUS_GEBUEHR"), "13,50");
  EXPECT_EQ(window->Preview().GetForm()->GetOffsets(), (PrintOffsets{3, 0}));
}

// "Testseite drucken" prints the calibration sheet of the window's form with the offsets typed
// and stepped in the page, before OK; Cancel afterwards still stores nothing.
TEST_F(FormWindowDialogs, TestPageUsesTheUnsavedOffsetsOfThePage) {
  // Stored offsets X 1 and Y 2; the page changes them without saving, to check which values the
  // test page prints.
  WriteIni("Name=Eva\nJUSTIFY_X=1\nJUSTIFY_Y=2\n");
  Open();
  Command(GetFormKindInfo(Nachnahmepaket).command);
  const std::string pdf = (folder.Path() / "testseite.pdf").string();
  const int requests = platform::GetPrintDialogRequestCount();
  OnNextModal([&](QWidget* window) {
    auto* sheet = dynamic_cast<platform::PropertySheet*>(window);
    ASSERT_NE(sheet, nullptr);
    auto* page0 = dynamic_cast<app::COptionPage0*>(sheet->GetPage(0));
    auto* horizontal = dynamic_cast<platform::Edit*>(page0->GetDlgItem(app::COptionPage0::kOffsetXEditId));
    auto* vertical = dynamic_cast<platform::Edit*>(page0->GetDlgItem(app::COptionPage0::kOffsetYEditId));
    horizontal->setFocus();
    horizontal->selectAll();
    // The edit keeps the focus, so "12" is not yet committed when the test page is printed.
    TypeKeys(horizontal, "12");  // typed, the edit not left
    vertical->setFocus();
    // Each Down press lowers Y by one: 2 − 5 = −3.
    for (int i = 0; i < 5; ++i) QTest::keyClick(vertical, Qt::Key_Down);  // 2 down to -3
    testing_app::SaveScreenshot(window, "optionen_testseite");
    QWidget* button = page0->GetDlgItem(app::COptionPage0::kTestPageButtonId);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), "Testseite drucken");
    // The queued answer accepts the print dialog with the PDF file as the output, which the test
    // reads back after the sheet closes.
    platform::SetNextPrintDialogAnswer({true, "", pdf});
    QTest::mouseClick(button, Qt::LeftButton);
    // Clicking the button took the focus, so the typed 12 is now shown in its normal form with the
    // unit.
    EXPECT_EQ(horizontal->text(), "12 mm");
    QTest::mouseClick(sheet->GetDlgItem(platform::kDialogCancel), Qt::LeftButton);
  });
  Command(app::commands::kOptions);
  // The test page asked for exactly one print dialog, even though the sheet was then cancelled.
  EXPECT_EQ(platform::GetPrintDialogRequestCount(), requests + 1);
  int pages = 0;
  const auto words = output_test::ReadPdfWords(pdf, &pages);
  EXPECT_EQ(pages, 1);
  std::string all;
  for (const auto& w : words) all += w.text + " ";
  EXPECT_NE(all.find("Kalibrierblatt Nachnahmepaket, Versatz X 12 mm, Y -3 mm"), std::string::npos) << all;
  // The sender box of the parcel form (67, 208) where those offsets put it.
  bool sender = false;
  for (const auto& w : words)
    sender |= w.text == "Absender" && w.xMin >= 79 && w.xMin < 81 && w.yMin >= 204 && w.yMin < 207;
  EXPECT_TRUE(sender) << all;
  // Cancel: the stored offsets are as they were.
  const CDataIni ini;
  EXPECT_EQ(ini.GetInt("JUSTIFY_X", 0), 1);
  EXPECT_EQ(ini.GetInt("JUSTIFY_Y", 0), 2);
}

TEST_F(FormWindowDialogs, PasteFillsTheEditsOrLeavesThemAsTheEntry) {
  Open();
  QApplication::clipboard()->clear();
  platform::CommandUI ui{app::commands::kPaste};
  // The window handles the paste command's state, so OnUpdateCommand returns true; with the
  // clipboard cleared it disables the command.
  ASSERT_TRUE(window->OnUpdateCommand(ui));
  EXPECT_FALSE(ui.enabled);

  QApplication::clipboard()->setText(QString::fromUtf8("Müller GmbH\r\nEva Müller\r\nWeg 2\r\n12345 Köln\r\n"));
  ASSERT_TRUE(window->OnUpdateCommand(ui));
  EXPECT_TRUE(ui.enabled);
  // A date is typed first, to show that the paste replaces it with today's.
  TypeAndLeave(kDatum, "1.1.2027");
  Command(app::commands::kPaste);
  EXPECT_EQ(Text(kName), "Müller GmbH");
  EXPECT_EQ(Text(kName2), "Eva Müller");
  EXPECT_EQ(Text(kStrasse), "Weg 2");
  EXPECT_EQ(Text(kStadt), "12345 Köln");
  // A pasted address is a new consignment, posted today.
  EXPECT_EQ(Text(kDatum), Today());
  // NOTIZ in the preview carries the posting date, so it follows the edit.
  EXPECT_EQ(Field(*window, "NOTIZ"), Today());

  // For Österreich the form kind becomes Auslandsbeleg and no fee is taken off: 1700 cents shows
  // as 17,00 €.
  QApplication::clipboard()->setText("[travenko_insert]\nOtto Kurz\nRing 3\n1010 Wien\nÖsterreich\nV1\nV2\n1700");
  Command(app::commands::kPaste);
  EXPECT_EQ(window->Entry().formKind, Auslandsbeleg);
  EXPECT_EQ(window->Preview().GetForm()->GetKind(), Auslandsbeleg);
  EXPECT_EQ(Text(kName), "");
  EXPECT_EQ(Text(kName2), "Otto Kurz");
  EXPECT_EQ(Text(kBetrag), "17,00 €");

  // A text typed but not yet left is taken first; a refused consignment then changes nothing,
  // so the edits and the entry still agree.
  TypeInto(kName, "Getippt");
  QApplication::clipboard()->setText("[travenko_insert]\nnur zwei Zeilen");
  boxes.SetNextAnswer(platform::kIdOk);
  Command(app::commands::kPaste);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].rfind("Format ungültig: Zeile 3 (Straße) fehlt."_cp, 0), 0u) << boxes.shown[0];
  EXPECT_EQ(Text(kName), "Getippt");
  EXPECT_EQ(window->Entry().name, "Getippt");
  EXPECT_EQ(window->Entry().name2, "Otto Kurz");
  EXPECT_EQ(window->Entry().betrag, 1700);
  EXPECT_EQ(window->Entry().formKind, Auslandsbeleg);
}

}  // namespace
