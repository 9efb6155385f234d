// The main frame with a test view: menu 128, the toolbar, update handlers and check marks, the
// show-or-hide commands, command routing, the progress pane and the lock-key indicators.
#include <gtest/gtest.h>

#include <QSet>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "app/main_child_frame.h"
#include "app/main_frame.h"
#include "app/progress_status_bar.h"
#include "app/view_tool_bar.h"
#include "platform/widgets/command_event.h"
#include "store/feedback.h"
#include "test_view.h"

namespace {

using app::CMainFrame;
using app::CViewToolBar;

// Drives a shown main frame end to end. The fixture builds it with a view factory that creates a
// TestView only for view number 1 and keeps it in view, plus an application handler that logs
// every command it is asked about and accepts only kCmdAbout. Tests read menu items through
// OpenAndFind, which opens the pull-down so the update handlers run before check marks and enabled
// state are read. Commands are fired by triggering actions, clicking toolbar buttons or posting
// events, and their effects are read back from TestView fields, toolbar actions and status bar
// panes. The free tests build CViewToolBar, CProgressStatusBar or their own CMainFrame for cases
// the fixture's frame does not reach.
struct FrameFixture : ::testing::Test {
  std::vector<int> applicationCommands;
  TestView* view = nullptr;
  // applicationCommands and view are declared above the frame, so they exist before its
  // constructor can call either lambda, and they are destroyed only after the frame.
  CMainFrame frame{[this](int number) -> ui::CResizeDlg* { return number == 1 ? (view = new TestView) : nullptr; },
                   [this](int command) {
                     applicationCommands.push_back(command);
                     return command == app::kCmdAbout;
                   }};

  // The form view is chosen after the frame is shown; the factory sets view during ShowView, so
  // tests check view against null before using it.
  FrameFixture() {
    frame.resize(1024, 768);
    frame.show();
    frame.ShowView(CMainFrame::kFormView);
  }

  // Matches the full title with its ampersand, e.g. "&Hilfe", not the displayed text, and returns
  // null when no title matches.
  QMenu* Pulldown(const QString& title) {
    for (QAction* a : frame.menuBar()->actions()) {
      if (a->text() == title) return a->menu();
    }
    return nullptr;
  }

  // Opens the pull-down as a person would see it (its update handlers run) and closes it again.
  QAction* OpenAndFind(const QString& menuTitle, int command) {
    QMenu* menu = Pulldown(menuTitle);
    if (!menu) return nullptr;
    // Popping the menu up is what runs the update handlers. The action is then found by the
    // command number in its data(), with the last match winning, and null is returned when no item
    // carries that number.
    menu->popup(frame.mapToGlobal(QPoint(10, 10)));
    QAction* found = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->data().toInt() == command) found = a;
    }
    menu->hide();
    return found;
  }
};

// Texts of a pull-down in order, "-" for a separator.
QStringList Items(QMenu* menu) {
  QStringList items;
  for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return items;
}

// Checks the four titles and every pull-down's full item list in order, so adding, removing or
// moving any item fails here.
TEST_F(FrameFixture, MenuHasTheFourPulldownsWithTheirItemsInOrder) {
  QStringList titles;
  for (QAction* a : frame.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&Programm", "&Adressen", "A&nsicht", "&Hilfe"}));
  EXPECT_EQ(
      Items(Pulldown("&Programm")),
      (QStringList{"Nac&hnahmebrief", "&Nachnahmepaket", "&Inkassobeleg", "Normales &Paket", "&Auslandsbeleg", "-",
                   "&Einstellungen", "Formular &drucken", QString::fromUtf8("&Sammeldruck…"), "-", "&Beenden"}));
  EXPECT_EQ(Items(Pulldown("&Adressen")),
            (QStringList{"&Meine Adresse", "-", "Adresse &suchen", QString::fromUtf8("&Einfügen"), "-", "&Journal"}));
  EXPECT_EQ(Items(Pulldown("A&nsicht")), (QStringList{"&Symbolleiste", "Status&leiste"}));
  EXPECT_EQ(Items(Pulldown("&Hilfe")), (QStringList{"&Info", "-", "&Handbuch"}));
}

// Alt plus a letter must reach one menu, and a letter within a menu one item.
TEST_F(FrameFixture, EveryAccessKeyIsUniqueAndTheShortcutsLeaveTheEditKeys) {
  // Takes the character after the first ampersand, lowercased, so "&Hilfe" gives 'h'. Text with no
  // ampersand, or with one at the very end, gives a null QChar, which the check below reports.
  auto key = [](const QString& text) {
    const qsizetype amp = text.indexOf('&');
    return amp >= 0 && amp + 1 < text.size() ? text[amp + 1].toLower() : QChar();
  };
  // Separators are skipped; every other item needs a key that no earlier item in the same list
  // used.
  auto expectUnique = [&](const QList<QAction*>& actions, const QString& where) {
    QSet<QChar> seen;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      const QChar k = key(a->text());
      EXPECT_FALSE(k.isNull()) << a->text().toStdString();
      EXPECT_FALSE(seen.contains(k)) << where.toStdString() << ": " << a->text().toStdString();
      seen.insert(k);
    }
  };
  expectUnique(frame.menuBar()->actions(), "Menüleiste");
  QStringList shortcuts;
  for (QAction* title : frame.menuBar()->actions()) {
    // Each pull-down is checked on its own, because a letter only has to be unique within one
    // menu.
    expectUnique(title->menu()->actions(), title->text());
    for (QAction* a : title->menu()->actions()) {
      // Each entry pairs the key sequence with its command number, e.g. "F1=32792"; sorting makes
      // the comparison independent of menu order.
      if (!a->shortcut().isEmpty()) shortcuts << a->shortcut().toString() + "=" + QString::number(a->data().toInt());
    }
  }
  shortcuts.sort();
  EXPECT_EQ(shortcuts, (QStringList{"Ctrl+F=32787", "Ctrl+J=32811", "Ctrl+P=32774", "F1=32792"}));
}

TEST_F(FrameFixture, MenuItemsCarryTheirPromptsAndTheWindowItsTitleAndIdleText) {
  QAction* letter = OpenAndFind("&Programm", 32784);
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->statusTip(), QString::fromUtf8("Nachnahme-Formular für Postkarten und Briefe"));
  QAction* manual = OpenAndFind("&Hilfe", 32792);
  ASSERT_NE(manual, nullptr);
  EXPECT_TRUE(manual->statusTip().isEmpty());
  EXPECT_EQ(frame.windowTitle(), "Borvenda");
  // Before any hovering, the message pane shows the idle text.
  EXPECT_EQ(frame.GetStatusBar()->MessagePane()->text(), "Bereit");

  // Hovering an item of the menu opened from the menu bar shows its prompt in the status bar;
  // without a prompt, "Bereit" comes back.
  QMenu* programm = Pulldown("&Programm");
  // Making the menu's action active in the menu bar opens that pull-down as if it were clicked,
  // which hovering needs before a prompt can show.
  frame.menuBar()->setActiveAction(programm->menuAction());
  ASSERT_TRUE(programm->isVisible());
  programm->setActiveAction(letter);
  EXPECT_EQ(frame.GetStatusBar()->currentMessage(), QString::fromUtf8("Nachnahme-Formular für Postkarten und Briefe"));
  programm->hide();
  // Once the temporary message is cleared, the message pane that holds the idle text must be
  // visible again.
  frame.GetStatusBar()->clearMessage();
  EXPECT_TRUE(frame.GetStatusBar()->MessagePane()->isVisible());
}

TEST_F(FrameFixture, ToolbarHasTenLabelledButtonsWithTooltipsAndPictures) {
  CViewToolBar* toolBar = frame.GetToolBar();
  ASSERT_NE(toolBar, nullptr);
  // Zero marks a separator: ten commands in three groups, thirteen entries in all.
  EXPECT_EQ(toolBar->Commands(),
            (std::vector<int>{32776, 0, 32784, 32785, 32794, 32799, 32801, 0, 32787, 32811, 32774, 0, 57664}));
  const std::pair<int, const char*> labels[] = {
      {32776, "Meine Adresse"}, {32784, "Nachn. Brief"}, {32785, "Nachn. Paket"}, {32794, "Inkassobeleg"},
      {32799, "Norm. Paket"},   {32801, "Ausland"},      {32787, "Suchen"},       {32811, "Journal"},
      {32774, "Drucken"},       {57664, "Info"}};
  // Each button shows its label under a 22 by 20 picture and repeats it as the tooltip, while the
  // action's status tip holds the longer prompt checked below.
  for (const auto& [command, label] : labels) {
    QToolButton* button = toolBar->ButtonFor(command);
    ASSERT_NE(button, nullptr) << command;
    EXPECT_EQ(button->text(), label);
    EXPECT_EQ(button->toolTip(), label);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button->iconSize(), QSize(22, 20));
    EXPECT_FALSE(button->icon().isNull()) << command;
  }
  EXPECT_EQ(toolBar->ActionFor(32785)->statusTip(), QString::fromUtf8("Formular für Nachnahmepaket"));
}

TEST(ViewToolBar, LabelIsTheWholeStringWithoutLineFeedAndNoTextWithoutString) {
  // 57345 ("Bereit") has no line feed, 32792 no string at all.
  constexpr int kItems[] = {32792, 0, 57345, 32785};
  // The template is passed in directly, separator included. Build with a number instead looks the
  // toolbar up and fails for an unknown id, as at the end.
  const res::ToolbarTemplate toolbar{7001, res::kIdbMainToolbar, 22, 20, kItems};
  CViewToolBar bar;
  ASSERT_TRUE(bar.Build(toolbar, 0, 1024));
  // A command with no string at all gets the fixed label "NO TEXT", and a string without a line
  // feed is used whole.
  EXPECT_EQ(bar.ButtonFor(32792)->text(), "NO TEXT");
  EXPECT_EQ(bar.ButtonFor(57345)->text(), "Bereit");
  EXPECT_EQ(bar.ButtonFor(32785)->text(), "Nachn. Paket");
  EXPECT_FALSE(bar.Build(7002, 0, 1024));  // no such toolbar
}

TEST(ViewToolBar, ButtonWidthFollowsTheScreenWidth) {
  // 9 buttons and 3 separators: (1024 - 24 - 8) / 9 = 110, cut to 100; 600 gives 63; 200 gives 18,
  // raised to 30.
  EXPECT_EQ(CViewToolBar::MaxButtonWidth(1024, 9, 3), 100);
  EXPECT_EQ(CViewToolBar::MaxButtonWidth(600, 9, 3), 63);
  EXPECT_EQ(CViewToolBar::MaxButtonWidth(200, 9, 3), 30);
  // A zero screen width gives 50 rather than a computed width.
  EXPECT_EQ(CViewToolBar::MaxButtonWidth(0, 9, 3), 50);

  // Each tuple is screen width, upper bound and exact width; an exact width of zero skips the
  // exact check, as at 1024, where only the bound is tested.
  for (const auto& [screen, expectAtMost, expectExactly] :
       {std::tuple{1024, 100, 0}, std::tuple{600, 56, 56}, std::tuple{200, 30, 30}}) {
    CViewToolBar bar;
    ASSERT_TRUE(bar.Build(128, 0, screen));
    bar.show();
    std::vector<int> widths;
    // Separators, command 0, have no button and are left out of widths.
    for (int command : bar.Commands()) {
      if (command != 0) widths.push_back(bar.ButtonFor(command)->width());
    }
    // The form window's ten buttons: (600 - 24 - 8) / 10 = 56.
    ASSERT_EQ(widths.size(), 10u);
    // One width for all buttons, within the range.
    EXPECT_TRUE(std::all_of(widths.begin(), widths.end(), [&](int w) { return w == widths.front(); })) << screen;
    EXPECT_LE(widths.front(), expectAtMost) << screen;
    EXPECT_GE(widths.front(), 30) << screen;
    if (expectExactly) {
      EXPECT_EQ(widths.front(), expectExactly) << screen;
    }
  }
}

TEST_F(FrameFixture, UpdateHandlersSetCheckMarksAndEnabledState) {
  ASSERT_NE(view, nullptr);
  // Before any choice, the update handler checks 32784 only, and 32804 stays disabled while
  // view->pasteEnabled is false.
  EXPECT_TRUE(OpenAndFind("&Programm", 32784)->isChecked());
  EXPECT_FALSE(OpenAndFind("&Programm", 32785)->isChecked());
  EXPECT_FALSE(OpenAndFind("&Adressen", 32804)->isEnabled());

  // Choosing the parcel form through the menu moves the check mark, in the menu and the toolbar.
  OpenAndFind("&Programm", 32785)->trigger();
  // The view records form kind 1 for 32785. Reopening the menu reruns the handlers, which move the
  // mark.
  EXPECT_EQ(view->formKind, 1);
  EXPECT_TRUE(OpenAndFind("&Programm", 32785)->isChecked());
  EXPECT_FALSE(OpenAndFind("&Programm", 32784)->isChecked());
  // The toolbar action reflects the same state without any menu being opened.
  EXPECT_TRUE(frame.GetToolBar()->ActionFor(32785)->isChecked());
  EXPECT_FALSE(frame.GetToolBar()->ActionFor(32784)->isChecked());

  view->pasteEnabled = true;
  // Only the view's field changed; reopening the menu reruns the handler, which now enables the
  // item.
  EXPECT_TRUE(OpenAndFind("&Adressen", 32804)->isEnabled());
  // Commands without an update handler stay enabled and unchecked.
  QAction* search = OpenAndFind("&Adressen", 32787);
  EXPECT_TRUE(search->isEnabled());
  EXPECT_FALSE(search->isChecked());
}

TEST_F(FrameFixture, ToolbarClickReachesTheView) {
  // A click on a toolbar button follows the same route as a menu item, and the view records form
  // kind 4 for 32801.
  QTest::mouseClick(frame.GetToolBar()->ButtonFor(32801), Qt::LeftButton);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->formKind, 4);
  EXPECT_TRUE(frame.GetToolBar()->ActionFor(32801)->isChecked());
}

TEST_F(FrameFixture, SymbolleisteAndStatusleisteHideAndShowTheirBarsWithCheckMarks) {
  QAction* toolBarItem = OpenAndFind("A&nsicht", 59392);
  QAction* statusBarItem = OpenAndFind("A&nsicht", 59393);
  ASSERT_TRUE(toolBarItem && statusBarItem);
  EXPECT_TRUE(toolBarItem->isChecked());
  EXPECT_TRUE(statusBarItem->isChecked());

  // Triggering an item toggles only its own bar, so the toolbar hides while the Statusleiste item
  // stays checked.
  toolBarItem->trigger();
  EXPECT_FALSE(frame.GetToolBar()->isVisible());
  EXPECT_FALSE(OpenAndFind("A&nsicht", 59392)->isChecked());
  EXPECT_TRUE(OpenAndFind("A&nsicht", 59393)->isChecked());

  statusBarItem->trigger();
  EXPECT_FALSE(frame.GetStatusBar()->isVisible());
  EXPECT_FALSE(OpenAndFind("A&nsicht", 59393)->isChecked());

  // Triggering each item a second time shows its bar again and restores its check mark.
  OpenAndFind("A&nsicht", 59392)->trigger();
  OpenAndFind("A&nsicht", 59393)->trigger();
  EXPECT_TRUE(frame.GetToolBar()->isVisible());
  EXPECT_TRUE(frame.GetStatusBar()->isVisible());
  EXPECT_TRUE(OpenAndFind("A&nsicht", 59392)->isChecked());
  EXPECT_TRUE(OpenAndFind("A&nsicht", 59393)->isChecked());
}

TEST_F(FrameFixture, CommandsGoToTheViewFirstThenFrameThenApplication) {
  ASSERT_NE(view, nullptr);
  // A posted command arrives once the event loop runs.
  platform::PostCommand(&frame, 32787);
  // Nothing is delivered until the posted events are processed, so the view's list is still empty
  // here.
  EXPECT_TRUE(view->received.empty());
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(view->received, std::vector<int>{32787});
  // The view does not take it; the application is asked after the frame and does not take it either.
  EXPECT_EQ(applicationCommands, std::vector<int>{32787});
  // A direct OnCommand call also returns false for a command nobody takes. The log is cleared
  // afterwards, so the next check sees only the next command.
  EXPECT_FALSE(frame.OnCommand(32787));
  applicationCommands.clear();

  // This command, too, passes through the view first and then reaches the application handler.
  OpenAndFind("&Hilfe", 57664)->trigger();
  EXPECT_EQ(view->received.back(), 57664);
  EXPECT_EQ(applicationCommands, std::vector<int>{57664});

  // 57665 from the Programm menu reaches the view first and leaves the frame hidden.
  OpenAndFind("&Programm", 57665)->trigger();
  EXPECT_EQ(view->received.back(), 57665);
  EXPECT_FALSE(frame.isVisible());
}

TEST_F(FrameFixture, ViewFillsTheChildFrameAndIsActivated) {
  ASSERT_NE(view, nullptr);
  // GetCurrentView reports 1, the only number for which the factory builds a view.
  EXPECT_EQ(frame.GetCurrentView(), 1);
  EXPECT_EQ(view->activations, 1);
  EXPECT_EQ(view->parentWidget(), frame.GetChildFrame());
  // After the resize has been processed, the view must cover the child frame's whole rect.
  frame.resize(900, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(view->geometry(), frame.GetChildFrame()->rect());
  // Showing the view again keeps it.
  frame.ShowView(1);
  EXPECT_EQ(frame.GetChildFrame()->GetView(), view);
}

TEST_F(FrameFixture, ProgressPaneStepsOncePerPositionAndRefusesASecondStart) {
  ASSERT_TRUE(store::StartProgress(7));
  QProgressBar* bar = frame.GetStatusBar()->ProgressBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 0);
  // Positions map onto 0 to 20 as i * 100 / 7 / 5. Position 1 gives 100 / 7 = 14, then 14 / 5 = 2;
  // position 6 gives 600 / 7 = 85, then 17.
  EXPECT_EQ(bar->maximum(), 20);
  EXPECT_EQ(bar->parentWidget(), frame.GetStatusBar()->ProgressPane());
  // The spy shows that each position sets the bar once. Step 0 leaves the value at 0, so it emits
  // nothing.
  QSignalSpy positions(bar, &QProgressBar::valueChanged);
  for (uint32_t i = 0; i < 7; ++i) {
    store::StepProgress(i);
    EXPECT_EQ(bar->value(), static_cast<int>(i * 100 / 7 / 5));
  }
  std::vector<int> set;
  for (const auto& args : positions) set.push_back(args.at(0).toInt());
  EXPECT_EQ(set, (std::vector<int>{2, 5, 8, 11, 14, 17}));  // 0 was there from the start

  // A second start while one is running is refused and leaves the same bar with its value.
  EXPECT_FALSE(store::StartProgress(3));
  EXPECT_EQ(frame.GetStatusBar()->ProgressBar(), bar);
  EXPECT_EQ(bar->value(), 17);

  // EndProgress removes the bar, after which a new start succeeds. The final EndProgress leaves no
  // bar behind for later tests.
  store::EndProgress();
  EXPECT_EQ(frame.GetStatusBar()->ProgressBar(), nullptr);
  EXPECT_TRUE(store::StartProgress(3));
  store::EndProgress();
}

TEST(ProgressStatusBar, NoIndicatorOnceTheStatusBarIsGone) {
  { app::CProgressStatusBar bar; }
  // With no fixture here, the only status bar was destroyed at the end of the block, so a start
  // finds nowhere to show progress and fails.
  EXPECT_FALSE(store::StartProgress(5));
}

TEST_F(FrameFixture, LockKeyIndicatorsFollowTheKeyStateOfKeyEvents) {
  auto* bar = frame.GetStatusBar();
  // Sends a real key press for A whose native modifiers carry the lock state; going by the calls
  // below, 0x02 is caps lock and 0x10 num lock, so 0x12 holds both.
  auto press = [&](quint32 nativeModifiers) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, nativeModifiers, "a");
    QCoreApplication::sendEvent(frame.GetChildFrame(), &event);
  };
  press(0x02 | 0x10);  // caps lock and num lock
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kCapsLockId)->text(), "UF");
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kNumLockId)->text(), "NUM");
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kScrollLockId)->text(), "");
  // 0x10 alone clears the caps lock indicator and keeps NUM.
  press(0x10);
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kCapsLockId)->text(), "");
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kNumLockId)->text(), "NUM");
  // A lock key's own events carry the state before it: its press flips it, its release is ignored.
  auto lockKey = [&](QEvent::Type type, int qtKey, quint32 nativeModifiers) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, 66, 0xFFE5, nativeModifiers);
    QCoreApplication::sendEvent(frame.GetChildFrame(), &event);
  };
  // Caps lock was off before this press (0x10 only), so the press turns it on.
  lockKey(QEvent::KeyPress, Qt::Key_CapsLock, 0x10);
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kCapsLockId)->text(), "UF");
  lockKey(QEvent::KeyRelease, Qt::Key_CapsLock, 0x12);
  // The release before it is ignored. This press carries 0x12, so caps lock was on and now turns
  // off.
  lockKey(QEvent::KeyPress, Qt::Key_CapsLock, 0x12);
  lockKey(QEvent::KeyRelease, Qt::Key_CapsLock, 0x12);
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kCapsLockId)->text(), "");
  // Num lock was on before (0x10), so it turns off; with 0x00 on the next press it turns back on.
  lockKey(QEvent::KeyPress, Qt::Key_NumLock, 0x10);
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kNumLockId)->text(), "");
  lockKey(QEvent::KeyPress, Qt::Key_NumLock, 0x00);
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kNumLockId)->text(), "NUM");
  // A synthetic key without the window system's state changes nothing.
  QTest::keyClick(frame.GetChildFrame(), Qt::Key_B);
  EXPECT_EQ(bar->Indicator(app::CProgressStatusBar::kNumLockId)->text(), "NUM");
}

TEST(MainFrame, WithoutViewTheFrameShowsItsOwnMenuAndNoToolbar) {
  // The factory never builds a view, and the application handler is empty.
  CMainFrame frame([](int) -> ui::CResizeDlg* { return nullptr; }, {});
  frame.ShowView(1);
  // Asking for view 1 leaves current view 0 and no toolbar. The frame keeps its own four menus,
  // 59392 is disabled and 32784 goes unhandled.
  EXPECT_EQ(frame.GetCurrentView(), 0);
  EXPECT_EQ(frame.GetToolBar(), nullptr);
  EXPECT_EQ(frame.menuBar()->actions().size(), 4);
  EXPECT_FALSE(frame.UpdateCommand(59392).enabled);
  EXPECT_FALSE(frame.OnCommand(32784));
}

}  // namespace

namespace {

TEST(ViewToolBar, DropDownsTakeTenPlacesAndGiveTheButtonAnArrow) {
  CViewToolBar bar;
  ASSERT_TRUE(bar.Build(128, 0, 1024));
  // Registering a drop-down gives that button MenuButtonPopup, while the other buttons keep
  // DelayedPopup.
  EXPECT_TRUE(bar.RegisterDropDown(32787, 128));
  EXPECT_EQ(bar.ButtonFor(32787)->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(bar.ButtonFor(32774)->popupMode(), QToolButton::DelayedPopup);
  // Fills the remaining places with commands that have no button. These still count, so kDropDowns
  // entries are now taken.
  for (int i = 1; i < CViewToolBar::kDropDowns; ++i) EXPECT_TRUE(bar.RegisterDropDown(40000 + i, 0));
  // One more registration is refused, and the button keeps its popup mode.
  EXPECT_FALSE(bar.RegisterDropDown(32774, 128));
  EXPECT_EQ(bar.ButtonFor(32774)->popupMode(), QToolButton::DelayedPopup);
}

}  // namespace

namespace {

TEST(MainFrame, ViewWithoutItsTemplateLeavesTheChildFrameEmpty) {
  struct BrokenView : TestView {
    // Template 9999 does not exist, so the frame cannot build this view.
    BrokenView(bool* destroyed) : destroyed_(destroyed) { templateId_ = 9999; }
    ~BrokenView() override { *destroyed_ = true; }
    bool* destroyed_;
  };
  bool destroyed = false;
  // Each call to the factory makes a new BrokenView, which reports its destruction through
  // destroyed.
  CMainFrame frame([&](int) -> ui::CResizeDlg* { return new BrokenView(&destroyed); }, {});
  frame.ShowView(1);
  // The frame falls back to no view: current view 0, an empty child frame and no toolbar, and it
  // deletes the view it was given.
  EXPECT_EQ(frame.GetCurrentView(), 0);
  EXPECT_EQ(frame.GetChildFrame()->GetView(), nullptr);
  EXPECT_EQ(frame.GetToolBar(), nullptr);
  EXPECT_TRUE(destroyed);  // the object does not leak
}

}  // namespace
