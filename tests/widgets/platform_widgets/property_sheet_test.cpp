/*
 * Drives a two-page property sheet through DoModal. Each test queues its checks on a zero-delay
 * timer tied to the sheet, which runs inside the modal loop and ends it by clicking OK or Cancel.
 * Each page exchanges one integer edit. A value the exchange refuses raises a message box, which
 * MessageBoxAnswers answers from its queue; a box nobody queued fails the test. The fixture adds
 * both pages before any test body runs.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "message_box_answers.h"
#include "platform/widgets/data_exchange.h"
#include "platform/widgets/property_sheet.h"

namespace {

res::DialogTemplate PageTemplate(int id, const char* caption) {
  res::DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.cx = 198;
  t.cy = 170;
  t.child = true;
  // A single bordered edit, number 1042, which NumberPage binds to its value through DDX_Text.
  t.controls = {{1042, res::ControlKind::kEdit, "", res::style::kBorder, 93, 55, 90, 14}};
  return t;
}

class NumberPage : public platform::PropertyPage {
 public:
  NumberPage(int id, const char* caption) : platform::PropertyPage(PageTemplate(id, caption)) {}
  void DoDataExchange(platform::DataExchange& dx) override { platform::DDX_Text(dx, 1042, value); }
  // Counts calls, so a test can tell that OK reached each shown page once, or reached no page
  // after a refused value.
  void OnOK() override { ++okCount; }
  int32_t value = 0;
  int okCount = 0;
};

struct SheetFixture : ::testing::Test {
  NumberPage first{139, "Druckoptionen"};
  NumberPage second{140, "Optionen"};
  platform::PropertySheet sheet{"Programmoptionen"};
  // Members are destroyed in reverse order, so this hook is removed before the sheet and the
  // pages.
  MessageBoxAnswers boxes;
  SheetFixture() {
    first.value = 3;
    second.value = 200;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
  }
  // The tab row is found by its control number and cast to QTabBar without a check.
  QTabBar* Tabs() { return static_cast<QTabBar*>(sheet.GetDlgItem(platform::kSheetTabControlId)); }
};

TEST_F(SheetFixture, TabsArePageCaptionsAndOkTakesTheValuesOfShownPages) {
  bool secondCreatedBeforeClick = true;
  // Using the sheet as context runs the lambda inside DoModal's loop, after the sheet is shown.
  QTimer::singleShot(0, &sheet, [&] {
    EXPECT_EQ(sheet.windowTitle(), "Programmoptionen");
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->tabText(0), "Druckoptionen");
    EXPECT_EQ(Tabs()->tabText(1), "Optionen");
    EXPECT_EQ(first.GetDlgItemText(1042), "3");
    // Read before the tab switch, while the second page has not yet been shown.
    secondCreatedBeforeClick = second.IsWindowCreated();
    Tabs()->setCurrentIndex(1);
    // Typed only after the switch, because the second page's edit exists only once that page has
    // been shown.
    second.SetDlgItemText(1042, "250");
    QTest::mouseClick(sheet.GetDlgItem(platform::kDialogOk), Qt::LeftButton);
  });
  EXPECT_EQ(sheet.DoModal(), platform::kDialogOk);
  EXPECT_FALSE(secondCreatedBeforeClick);  // a page is made when it is first shown
  EXPECT_EQ(second.value, 250);
  EXPECT_EQ(first.okCount, 1);
  EXPECT_EQ(second.okCount, 1);
  EXPECT_EQ(first.parentWidget(), nullptr);  // the pages go back to their owner
}

TEST_F(SheetFixture, RefusedExchangeKeepsThePageInFront) {
  QTimer::singleShot(0, &sheet, [&] {
    // DDX_Text cannot read this as a number, so leaving the page raises one box, answered here
    // with OK.
    first.SetDlgItemText(1042, "drei");
    boxes.SetNextAnswer(platform::kIdOk);
    Tabs()->setCurrentIndex(1);
    // The refused exchange cancels the tab change, so the index stays 0 and the second page is
    // never made.
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(sheet.GetActivePage(), &first);
    EXPECT_FALSE(second.IsWindowCreated());
    // OK runs the same exchange on the first page, which fails again. This second answer is for
    // that box, and the sheet stays open.
    boxes.SetNextAnswer(platform::kIdOk);
    QTest::mouseClick(sheet.GetDlgItem(platform::kDialogOk), Qt::LeftButton);
    EXPECT_TRUE(sheet.isVisible());
    QTest::mouseClick(sheet.GetDlgItem(platform::kDialogCancel), Qt::LeftButton);
  });
  EXPECT_EQ(sheet.DoModal(), platform::kDialogCancel);
  // Two boxes: one from the tab change, one from the OK click.
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(first.value, 3);
  EXPECT_EQ(first.okCount, 0);
}

TEST_F(SheetFixture, CtrlTabAndCtrlPageKeysTurnThePages) {
  QTimer::singleShot(0, &sheet, [&] {
    QWidget* edit = first.GetDlgItem(1042);
    ASSERT_NE(edit, nullptr);
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));  // shortcuts reach the active window
    edit->setFocus();
    // Ctrl+Tab steps forward and wraps from the last page to the first. Ctrl+PageUp steps back and
    // wraps from the first page to the last.
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActivePage(), &second);
    QTest::keyClick(second.GetDlgItem(1042), Qt::Key_Tab, Qt::ControlModifier);  // round to the first
    EXPECT_EQ(sheet.GetActivePage(), &first);
    QTest::keyClick(first.GetDlgItem(1042), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActivePage(), &second);
    QTest::keyClick(second.GetDlgItem(1042), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet.GetActivePage(), &first);
    // A page whose value is refused stays in front.
    first.SetDlgItemText(1042, "drei");
    boxes.SetNextAnswer(platform::kIdOk);
    // The refused value blocks Ctrl+PageDown the same way it blocks a tab click, with one box.
    QTest::keyClick(first.GetDlgItem(1042), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActivePage(), &first);
    EXPECT_EQ(boxes.shown.size(), 1u);
    first.SetDlgItemText(1042, "3");
    QTest::mouseClick(sheet.GetDlgItem(platform::kDialogCancel), Qt::LeftButton);
  });
  EXPECT_EQ(sheet.DoModal(), platform::kDialogCancel);
}

}  // namespace
