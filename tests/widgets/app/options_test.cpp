/*
 * Runs the program options sheet through RunOptionsSheet, which returns true after OK and false
 * after Abbrechen or Escape, and checks both what the two pages show and what ends up in data.ini
 * of a temporary program folder. The sheet is modal, so each test queues its keystrokes and clicks
 * with OnNextModal before the call; they run once the sheet is up and must close it with OK or
 * Cancel. The small helpers reach the sheet, its two pages, their edits and the tab bar by
 * dynamic_cast on the window handed to that callback. After the sheet closes, CDataIni and the raw
 * file show whether values were written, in which form, and whether a composed form picks them up.
 */
#include "app/options_sheet.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/option_page0.h"
#include "app/option_page1.h"
#include "dialog_driver.h"
#include "form/compose.h"
#include "form/layout.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/owner_draw_button.h"
#include "platform/widgets/property_sheet.h"
#include "settings/data_ini.h"
#include "tests/unit/settings/folder_events.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "tests/widgets/platform_widgets/message_box_answers.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "ui/controls/bg_tab_ctrl.h"

namespace {

using namespace text::literals;
using testing_app::OnNextModal;
using testing_app::Type;

// Dereferences without checking, so the window must be the sheet that OnNextModal hands over.
platform::PropertySheet& SheetOf(QWidget* window) { return *dynamic_cast<platform::PropertySheet*>(window); }

// Page 0 holds the offsets ("Druckoptionen") and page 1 the fee and the address store
// ("Optionen").
app::COptionPage0& Page0(QWidget* window) { return *dynamic_cast<app::COptionPage0*>(SheetOf(window).GetPage(0)); }
app::COptionPage1& Page1(QWidget* window) { return *dynamic_cast<app::COptionPage1*>(SheetOf(window).GetPage(1)); }

// Returns null when the control with that id is not a platform::Edit.
platform::Edit* EditOf(platform::Dialog& page, int id) { return dynamic_cast<platform::Edit*>(page.GetDlgItem(id)); }

QTabBar* Tabs(QWidget* window) {
  return dynamic_cast<QTabBar*>(SheetOf(window).GetDlgItem(platform::kSheetTabControlId));
}

void ClickButton(QWidget* window, int id) { QTest::mouseClick(SheetOf(window).GetDlgItem(id), Qt::LeftButton); }

// Clicks the centre of the tab, as a mouse user would, so the sheet switches pages the same way it
// does for a person.
void ClickTab(QWidget* window, int index) {
  QTabBar* tabs = Tabs(window);
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

// TempProgramFolder points the program folder at a temporary directory, so data.ini is created,
// read and checked there. The skin and the modal steps scope are set up for every test.
class OptionsSheet : public ::testing::Test {
 protected:
  testing_app::StartupSkin skin;
  testing_app::ModalStepsScope modalSteps;
  TempProgramFolder folder;
};

// With no data.ini, both offsets show 0 mm and the fee 2,00 €; Cancel returns false and creates no
// file.
TEST_F(OptionsSheet, WithoutSettingsShowsDefaultsAndCancelWritesNothing) {
  OnNextModal([](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Programmoptionen");
    ASSERT_EQ(Tabs(window)->count(), 2);
    EXPECT_EQ(Tabs(window)->tabText(0), "Druckoptionen");
    EXPECT_EQ(Tabs(window)->tabText(1), "Optionen");
    EXPECT_NE(dynamic_cast<ui::CBgTabCtrl*>(Tabs(window)), nullptr);
    EXPECT_EQ(Page0(window).GetDlgItemText(app::COptionPage0::kOffsetYEditId), "0 mm");
    EXPECT_EQ(Page0(window).GetDlgItemText(app::COptionPage0::kOffsetXEditId), "0 mm");
    testing_app::SaveScreenshot(window, "optionen_seite0");
    ClickTab(window, 1);
    EXPECT_EQ(text::ToUtf8(Page1(window).GetDlgItemText(app::COptionPage1::kFeeEditId)), "2,00 €");
    testing_app::SaveScreenshot(window, "optionen_seite1");
    ClickButton(window, platform::kDialogCancel);
  });
  EXPECT_FALSE(app::RunOptionsSheet(nullptr));
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("data.ini")));
}

// The second page names the address store in use; it is shown, never edited there.
TEST_F(OptionsSheet, NamesTheAddressStoreInUse) {
  // The entry written by the second case is never cleared, so the case without a key has to come
  // first.
  const struct {
    const char* key;
    const char* shown;
  } cases[] = {{nullptr, "formadr.dat"},
               {"host=server.laden port=5433 dbname=borvenda user=laden", "Server \x84server.laden:5433\x93"}};
  for (const auto& c : cases) {
    if (c.key) CDataIni().WriteString("Adressdatenbank", c.key);
    OnNextModal([&](QWidget* window) {
      ClickTab(window, 1);
      auto* text = dynamic_cast<platform::OwnerDrawButton*>(Page1(window).GetDlgItem(app::COptionPage1::kStoreTextId));
      ASSERT_NE(text, nullptr);
      EXPECT_NE(text->GetWindowText().find(c.shown), std::string::npos) << text->GetWindowText();
      // The user part of the connection text is not shown on the page.
      EXPECT_EQ(text->GetWindowText().find("user"), std::string::npos);
      if (c.key) testing_app::SaveScreenshot(window, "optionen_adressdatenbank");
      ClickButton(window, platform::kDialogCancel);
    });
    EXPECT_FALSE(app::RunOptionsSheet(nullptr));
  }
}

TEST_F(OptionsSheet, ArrowStepsStopAtTwentyEitherWay) {
  OnNextModal([](QWidget* window) {
    app::COptionPage0& page = Page0(window);
    platform::Edit* vertical = EditOf(page, app::COptionPage0::kOffsetYEditId);
    platform::Edit* horizontal = EditOf(page, app::COptionPage0::kOffsetXEditId);
    vertical->setFocus();
    // 25 presses, yet the value stops at 20 going up and at -20 going down.
    for (int i = 0; i < 25; ++i) QTest::keyClick(vertical, Qt::Key_Up);
    EXPECT_EQ(vertical->text(), "20 mm");
    horizontal->setFocus();
    for (int i = 0; i < 25; ++i) QTest::keyClick(horizontal, Qt::Key_Down);
    EXPECT_EQ(horizontal->text(), "-20 mm");
    // The arrow buttons step the same way.
    QWidget* arrows = page.GetDlgItem(app::COptionPage0::kOffsetYUpDownId);
    // The point near the bottom edge of the up-down control hits its down arrow, which takes 20
    // down to 19.
    QWidget* down = arrows->childAt(arrows->width() / 2, arrows->height() - 2);
    ASSERT_NE(down, nullptr);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(vertical->text(), "19 mm");
    ClickButton(window, platform::kDialogOk);
  });
  EXPECT_TRUE(app::RunOptionsSheet(nullptr));
  const CDataIni ini;
  // OK stores both offsets as whole numbers, the value 19 from the arrow and -20.
  EXPECT_EQ(ini.GetInt("JUSTIFY_Y", 0), 19);
  EXPECT_EQ(ini.GetInt("JUSTIFY_X", 0), -20);
}

TEST_F(OptionsSheet, TypedOffsetIsNotLimitedAndAFeeOfThreeFiftyTakesEffectAtOnce) {
  // Starts from a data.ini that already holds a name and a vertical offset of -5, so the test also
  // checks that other keys survive the write.
  folder.WriteDataFile("data.ini", "[GLOBAL]\nName=Eva\nJUSTIFY_Y=-5\n");
  OnNextModal([](QWidget* window) {
    app::COptionPage0& page = Page0(window);
    platform::Edit* vertical = EditOf(page, app::COptionPage0::kOffsetYEditId);
    platform::Edit* horizontal = EditOf(page, app::COptionPage0::kOffsetXEditId);
    EXPECT_EQ(vertical->text(), "-5 mm");
    // A minus can be typed in front.
    vertical->setFocus();
    vertical->selectAll();
    // Typing allows values beyond ±20 and keeps the minus only in front.
    Type(vertical, "-25");
    EXPECT_EQ(vertical->text(), "-25");
    horizontal->setFocus();
    horizontal->selectAll();
    // The minus in the middle and the letter are both dropped, leaving "35".
    Type(horizontal, "3-5x");  // digits only
    EXPECT_EQ(horizontal->text(), "35");
    QTest::keyClick(horizontal, Qt::Key_Tab);  // leaving shows the unit
    EXPECT_EQ(horizontal->text(), "35 mm");
    horizontal->setFocus();
    QTest::keyClick(horizontal, Qt::Key_Up);  // above 20 the up arrow does nothing
    EXPECT_EQ(horizontal->text(), "35 mm");

    ClickTab(window, 1);
    platform::Edit* fee = EditOf(Page1(window), app::COptionPage1::kFeeEditId);
    fee->setFocus();
    fee->selectAll();
    // Once the page is left and shown again, "3,5" is displayed as 3,50 €.
    Type(fee, "3,5");
    ClickTab(window, 0);
    ClickTab(window, 1);
    EXPECT_EQ(fee->text(), QStringLiteral("3,50 €"));
    ClickButton(window, platform::kDialogOk);
  });
  EXPECT_TRUE(app::RunOptionsSheet(nullptr));
  const CDataIni ini;
  EXPECT_EQ(ini.GetString("JUSTIFY_X", ""), "35");
  EXPECT_EQ(ini.GetString("JUSTIFY_Y", ""), "-25");
  // The fee is stored in cents, 3,50 € as 350, and the name from the file is kept.
  EXPECT_EQ(ini.GetString("Gebuehr", ""), "350");
  EXPECT_EQ(ini.GetName(), "Eva");

  // The next composition takes the new values.
  FormEntry entry;
  entry.betrag = 1000;
  const ComposedForm form = ComposeForm(entry, ini, Nachnahmepaket);
  EXPECT_EQ(form.GetOffsets(), (PrintOffsets{35, -25}));
  // 1000 cents plus the 350-cent fee gives 13,50, and the offsets are (35, -25).
  EXPECT_EQ(form.ValueOf("BETRAG_PLUS_GEBUEHR"), "13,50");
}

// Offsets are whole millimetres: "1,5" must not become 15 without a word.
TEST_F(OptionsSheet, ACommaOrPointInAnOffsetIsRefusedWithAMessage) {
  MessageBoxAnswers boxes;
  OnNextModal([&](QWidget* window) {
    platform::Edit* horizontal = EditOf(Page0(window), app::COptionPage0::kOffsetXEditId);
    for (const char* typed : {"1,", "-2."}) {
      boxes.shown.clear();
      boxes.SetNextAnswer(platform::kIdOk);
      horizontal->setFocus();
      horizontal->selectAll();
      Type(horizontal, typed);
      // The comma or point is refused and its field text stays as it was before that last
      // character: "1," leaves "1" and "-2." leaves "-2".
      EXPECT_EQ(horizontal->text().toStdString(), std::string(typed).substr(0, std::string(typed).size() - 1));
      ASSERT_EQ(boxes.shown.size(), 1u) << typed;
      EXPECT_NE(boxes.shown[0].find("ganzen Millimetern eingegeben: nur Ziffern"), std::string::npos);
      EXPECT_NE(boxes.shown[0].find("Komma und Punkt sind nicht möglich"_cp), std::string::npos);
    }
    // Pasted: refused whole, with the same word.
    boxes.shown.clear();
    boxes.SetNextAnswer(platform::kIdOk);
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
    QTest::keyClick(horizontal, Qt::Key_V, Qt::ControlModifier);
    // The pasted "1,5" is refused whole, so the field keeps "-2" from before.
    EXPECT_EQ(horizontal->text(), "-2");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("ganzen Millimetern"), std::string::npos);
    ClickButton(window, platform::kDialogOk);
  });
  EXPECT_TRUE(app::RunOptionsSheet(nullptr));
  EXPECT_EQ(CDataIni().GetString("JUSTIFY_X", ""), "-2");
}

TEST_F(OptionsSheet, CancelAfterChangesLeavesTheSettings) {
  // CRLF line ends and the exact byte content make the comparison at the end show that the file
  // was not written at all.
  const std::string before = "[GLOBAL]\r\nJUSTIFY_X=4\r\nJUSTIFY_Y=-2\r\nGebuehr=150\r\n";
  folder.WriteDataFile("data.ini", before);
  OnNextModal([](QWidget* window) {
    platform::Edit* vertical = EditOf(Page0(window), app::COptionPage0::kOffsetYEditId);
    vertical->setFocus();
    // One step up from -2 gives -1.
    QTest::keyClick(vertical, Qt::Key_Up);
    EXPECT_EQ(vertical->text(), "-1 mm");
    ClickTab(window, 1);
    platform::Edit* fee = EditOf(Page1(window), app::COptionPage1::kFeeEditId);
    EXPECT_EQ(fee->text(), QStringLiteral("1,50 €"));
    fee->setFocus();
    fee->selectAll();
    Type(fee, "9");
    // Escape closes the sheet like Cancel, and the changed offset and fee are dropped.
    QTest::keyClick(fee, Qt::Key_Escape);
  });
  EXPECT_FALSE(app::RunOptionsSheet(nullptr));
  EXPECT_EQ(folder.ReadDataFile("data.ini"), before);
}

// OK with a folder where "data.ini" belongs: the message names the file, the sheet stays open
// with the typed values, and OK after the folder is gone writes all three values in one write.
TEST_F(OptionsSheet, UnwritableFileKeepsTheSheetOpenThenOneWriteStoresAll) {
  // A directory named data.ini makes the write fail.
  std::filesystem::create_directory(folder.DataFile("data.ini"));
  MessageBoxAnswers boxes;
  boxes.SetNextAnswer(platform::kIdOk);
  FolderEvents events(folder.Path() / "daten");
  bool stayedOpen = false;
  OnNextModal([&](QWidget* window) {
    platform::Edit* horizontal = EditOf(Page0(window), app::COptionPage0::kOffsetXEditId);
    horizontal->setFocus();
    horizontal->selectAll();
    Type(horizontal, "7");
    ClickTab(window, 1);
    platform::Edit* fee = EditOf(Page1(window), app::COptionPage1::kFeeEditId);
    fee->setFocus();
    fee->selectAll();
    Type(fee, "2,75");
    ClickButton(window, platform::kDialogOk);
    // The first OK failed, so the sheet must still be open with the fee as typed and page 0
    // holding 7.
    stayedOpen = window->isVisible() && fee->text() == "2,75" && Page0(window).offsetX == 7;
    std::filesystem::remove(folder.DataFile("data.ini"));
    // Takes the events seen so far, so the check below counts only the second OK's write.
    events.Take("data.ini");
    ClickButton(window, platform::kDialogOk);
  });
  EXPECT_TRUE(app::RunOptionsSheet(nullptr));
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find(folder.DataFile("data.ini").string()), std::string::npos) << boxes.shown[0];
  EXPECT_EQ(events.Take("data.ini").movedTo, 1);
  // The untouched vertical offset is written as its default 0, together with the two typed values.
  EXPECT_EQ(folder.ReadDataFile("data.ini"), "[GLOBAL]\r\nJUSTIFY_X=7\r\nJUSTIFY_Y=0\r\nGebuehr=275\r\n");
}

QRgb Pixel(const QImage& image, const QPoint& p) { return image.pixel(p); }

// The tab bar is rendered to an image for each selection in turn, and single pixels are compared.
TEST_F(OptionsSheet, SelectedTabStandsOut) {
  OnNextModal([](QWidget* window) {
    QTabBar* tabs = Tabs(window);
    for (int selected = 0; selected < 2; ++selected) {
      ClickTab(window, selected);
      const QImage image = tabs->grab().toImage();
      const QRect on = tabs->tabRect(selected);
      const QRect off = tabs->tabRect(1 - selected);
      // Left of the text, inside the outline.
      const QRgb onFill = Pixel(image, QPoint(on.left() + 3, on.center().y()));
      const QRgb offFill = Pixel(image, QPoint(off.left() + 3, off.center().y()));
      EXPECT_NE(onFill, offFill) << selected;
      // The selected tab has the colour of the page it belongs to, with no line between them.
      EXPECT_EQ(onFill, qRgb(255, 240, 192));
      // The pixel just below the selected tab and the bar's bottom row both have the tab's fill,
      // so there is no line between the tab and its page.
      EXPECT_EQ(Pixel(image, QPoint(on.center().x(), on.bottom() + 1)), onFill);
      EXPECT_EQ(Pixel(image, QPoint(on.center().x(), tabs->height() - 1)), onFill);
      // An outline sets every tab off against the sheet; the other tab sits lower.
      EXPECT_LT(qGray(Pixel(image, QPoint(on.center().x(), on.top()))), 128);
      EXPECT_LT(qGray(Pixel(image, QPoint(off.center().x(), off.top() + 2))), 160);
      // The unselected tab's top row differs from two rows lower, which shows that it starts lower
      // than the selected one.
      EXPECT_NE(Pixel(image, QPoint(off.center().x(), off.top())),
                Pixel(image, QPoint(off.center().x(), off.top() + 2)));
      // Below the other tab the page starts with a line.
      EXPECT_LT(qGray(Pixel(image, QPoint(off.center().x(), off.bottom() + 1))), 128);
    }
    ClickButton(window, platform::kDialogCancel);
  });
  EXPECT_FALSE(app::RunOptionsSheet(nullptr));
}

}  // namespace
