#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <utility>
#include <vector>

#include "message_box_answers.h"
#include "platform/widgets/data_exchange.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/up_down.h"

namespace {

using res::ControlKind;
namespace st = res::style;

res::DialogTemplate SampleTemplate() {
  res::DialogTemplate t;
  t.id = 9001;
  t.caption =
      "Gr\xF6\xDF"
      "e";
  t.cx = 200;
  t.cy = 100;
  t.controls = {
      {100, ControlKind::kEdit, "", st::kBorder | st::kAutoHScroll, 10, 10, 80, 14},
      {101, ControlKind::kEdit, "", st::kBorder, 10, 30, 80, 14},
      {102, ControlKind::kComboBox, "", st::kDropDownList, 100, 10, 60, 80},
      {103, ControlKind::kEdit, "", st::kNumber, 10, 50, 40, 14},
      {104, ControlKind::kUpDown, "", st::kAutoBuddy | st::kAlignRight | st::kArrowKeys, 52, 50, 11, 14},
      {200, ControlKind::kOwnerDrawButton, "<text>Name:", 0, 100, 30, 60, 14},
      {1, ControlKind::kDefPushButton, "OK", 0, 90, 80, 50, 14},
      {2, ControlKind::kPushButton, "Abbrechen", 0, 145, 80, 50, 14},
  };
  return t;
}

int MulDiv(int v, int n, int d) { return (v * n + d / 2) / d; }

// Types the characters one key at a time, as a keyboard with those keys would.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// A dialog with a text limited to 5 characters and a number, recording its commands.
class SampleDialog : public platform::Dialog {
 public:
  SampleDialog() : platform::Dialog(SampleTemplate()) {}

  void DoDataExchange(platform::DataExchange& dx) override {
    platform::DDX_Text(dx, 100, name);
    platform::DDV_MaxChars(dx, name, 5);
    platform::DDX_Text(dx, 101, number);
    exchangedAfterNumber = true;
  }
  bool OnCommand(int id, int code) override {
    commands.emplace_back(id, code);
    return platform::Dialog::OnCommand(id, code);
  }
  bool OnNotify(int id, int code, int value) override {
    steps.push_back({id, code, value});
    return true;
  }

  platform::Edit* NameEdit() { return static_cast<platform::Edit*>(GetDlgItem(100)); }
  QLineEdit* NumberEdit() { return static_cast<QLineEdit*>(GetDlgItem(101)); }

  std::string name = "Anna";
  int32_t number = 42;
  bool exchangedAfterNumber = false;
  std::vector<std::pair<int, int>> commands;
  std::vector<std::vector<int>> steps;
};

TEST(DialogTemplate, ControlsArePlacedInDialogUnitsOfTheDialogFont) {
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  const platform::Size base = platform::DialogBaseUnits(dlg.font());
  // An 8-point dialog font at 96 dpi: letters about 6 pixels wide and a line 12 to 15 high.
  EXPECT_GE(base.cx, 5);
  EXPECT_LE(base.cx, 8);
  EXPECT_GE(base.cy, 12);
  EXPECT_LE(base.cy, 15);
  EXPECT_EQ(dlg.width(), MulDiv(200, base.cx, 4));
  EXPECT_EQ(dlg.height(), MulDiv(100, base.cy, 8));
  EXPECT_EQ(dlg.GetDlgItem(101)->geometry(),
            QRect(MulDiv(10, base.cx, 4), MulDiv(30, base.cy, 8), MulDiv(90, base.cx, 4) - MulDiv(10, base.cx, 4),
                  MulDiv(44, base.cy, 8) - MulDiv(30, base.cy, 8)));
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Größe"));
  EXPECT_EQ(dlg.GetDlgItem(999), nullptr);

  // Template order, numbers and kinds as the dialog code compares them.
  std::vector<int> ids;
  for (QWidget* w : dlg.GetControls()) ids.push_back(platform::GetDlgCtrlID(w));
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 103, 104, 200, 1, 2}));
  EXPECT_EQ(platform::GetClassName(dlg.GetDlgItem(200)), "Button");
  EXPECT_TRUE(platform::IsOwnerDrawButton(dlg.GetDlgItem(200)));
  EXPECT_FALSE(platform::IsOwnerDrawButton(dlg.GetDlgItem(1)));
  EXPECT_EQ(platform::GetClassName(dlg.GetDlgItem(102)), "ComboBox");
  EXPECT_EQ(dlg.GetDlgItemText(200), "<text>Name:");
  // The combo box is one line high, not the height of its drop-down list.
  EXPECT_LT(dlg.GetDlgItem(102)->height(), MulDiv(80, base.cy, 8) / 2);
  // The arrows sit inside the right end of their buddy, which gives up that width.
  const QRect buddy = dlg.GetDlgItem(103)->geometry();
  const QRect arrows = dlg.GetDlgItem(104)->geometry();
  EXPECT_EQ(buddy.x() + buddy.width() + arrows.width(), MulDiv(50, base.cx, 4));
  EXPECT_EQ(arrows.x(), buddy.x() + buddy.width());
}

TEST(DataExchange, LoadsOnInitAndSavesOnOk) {
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  EXPECT_EQ(dlg.NameEdit()->text(), "Anna");
  EXPECT_EQ(dlg.NumberEdit()->text(), "42");
  dlg.NameEdit()->clear();
  dlg.NameEdit()->setFocus();
  Type(dlg.NameEdit(), QString::fromUtf8("Jörg"));
  dlg.NumberEdit()->setText(" -17 ");
  EXPECT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.name, "J\xF6rg");
  EXPECT_EQ(dlg.number, -17);
}

TEST(DataExchange, EditTakesOnlyCodePage1252AndNoMoreThanTheLimit) {
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  platform::Edit* edit = dlg.NameEdit();
  EXPECT_EQ(edit->GetLimitText(), 5);
  edit->clear();
  edit->setFocus();
  Type(edit, QString::fromUtf8("€Ωä"));  // the Greek letter has no byte in the code page
  EXPECT_EQ(edit->text(), QString::fromUtf8("€ä"));
  QTest::keyClicks(edit, QStringLiteral("abcdef"));
  EXPECT_EQ(edit->text(), QString::fromUtf8("€äabc"));
  // The key past the limit is refused with a hint beside the edit, not in silence.
  const std::string tooLong =
      "In dieses Feld passen höchstens 5 Zeichen, es wären 6 geworden. Die Eingabe wurde nicht "
      "übernommen.";
  EXPECT_EQ(edit->LetterHint(), tooLong);
  EXPECT_EQ(QToolTip::text().toStdString(), tooLong);
  // Hovering says how many characters fit.
  EXPECT_EQ(edit->LimitText(), "Höchstens 5 Zeichen.");
  QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(edit, &hover);
  EXPECT_EQ(QToolTip::text().toStdString(), "Höchstens 5 Zeichen.");

  // A longer text put in by the program can be shortened but not lengthened.
  dlg.SetDlgItemText(100, "Bernhard");
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "Bernhar");
  Type(edit, "x");
  EXPECT_EQ(edit->text(), "Bernhar");

  // A paste that does not fit is refused whole, never cut; one that fits is taken.
  edit->clear();
  Type(edit, "Jo");
  QApplication::clipboard()->setText(QString::fromUtf8("hänschen"));
  QTest::keySequence(edit, QKeySequence::Paste);
  EXPECT_EQ(edit->text(), "Jo");
  EXPECT_NE(edit->LetterHint().find("es wären 10 geworden"), std::string::npos) << edit->LetterHint();
  QApplication::clipboard()->setText(QString::fromUtf8("hän"));
  QTest::keySequence(edit, QKeySequence::Paste);
  EXPECT_EQ(edit->text(), QString::fromUtf8("Johän"));

  auto* digits = static_cast<QLineEdit*>(dlg.GetDlgItem(103));
  digits->setFocus();
  QTest::keyClicks(digits, QStringLiteral("1-2x3"));
  EXPECT_EQ(digits->text(), "123");
}

TEST(Edit, LettersTheCodePageLacksAreReplacedAndTheUserIsToldOtherScriptsAreRefused) {
  platform::Edit edit;
  edit.show();
  QApplication::setActiveWindow(&edit);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.setFocus();
  // Key by key, each press carrying its letter, as QTest::keyClicks sends them (which itself takes
  // only Latin-1 letters).
  Type(&edit, QString::fromUtf8("Łukasz Wiśniewski"));
  EXPECT_EQ(edit.text(), "Lukasz Wisniewski");
  // One hint naming every letter replaced since the edit took the focus, shown beside it.
  const std::string told =
      "Buchstaben, die die Formulare nicht drucken können, wurden durch die nächsten ersetzt: "
      "Ł → L, ś → s.";
  EXPECT_EQ(edit.LetterHint(), told);
  EXPECT_EQ(QToolTip::text().toStdString(), told);

  // Ctrl+V: replaced where the cursor is, and named.
  edit.clear();
  Type(&edit, "Frau ");
  QApplication::clipboard()->setText(QString::fromUtf8("Ayşe Yılmaz"));
  QTest::keySequence(&edit, QKeySequence::Paste);
  EXPECT_EQ(edit.text(), "Frau Ayse Yilmaz");
  EXPECT_EQ(edit.cursorPosition(), edit.text().size());
  EXPECT_NE(edit.LetterHint().find("ş → s, ı → i."), std::string::npos) << edit.LetterHint();

  // Another script: nothing of the paste is taken, and the character is named.
  QApplication::clipboard()->setText(QString::fromUtf8(" Иван"));
  QTest::keySequence(&edit, QKeySequence::Paste);
  EXPECT_EQ(edit.text(), "Frau Ayse Yilmaz");
  EXPECT_TRUE(edit.LetterHint().starts_with("Das Zeichen „И“ (U+0418) lässt sich nicht drucken")) << edit.LetterHint();
  // One key press with both halves of the character, as an input method sends it.
  QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀"));
  QApplication::sendEvent(&edit, &emoji);
  EXPECT_EQ(edit.text(), "Frau Ayse Yilmaz");
  EXPECT_TRUE(edit.LetterHint().starts_with("Das Zeichen „😀“ (U+1F600)")) << edit.LetterHint();

  // Decomposed, as some systems write it: the mark makes one letter with the letter before it.
  edit.clear();
  Type(&edit, QString::fromUtf8("Mu\u0308ller Wis\u0301niewski"));
  EXPECT_EQ(edit.text(), QString::fromUtf8("Müller Wisniewski"));

  // A digits-only edit still takes digits only.
  platform::Edit digits;
  digits.SetDigitsOnly(true);
  digits.show();
  digits.setFocus();
  Type(&digits, QString::fromUtf8("1ł2"));
  EXPECT_EQ(digits.text(), "12");
}

TEST(DataExchange, TooLongTextRefusesWithGermanMessageAndKeepsFocus) {
  MessageBoxAnswers boxes;
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  // Put in by the program, past the limit that only holds for typing.
  dlg.SetDlgItemText(100, "Bernhard");
  dlg.NumberEdit()->setFocus();
  dlg.exchangedAfterNumber = false;
  boxes.SetNextAnswer(platform::kIdOk);
  QTest::mouseClick(dlg.GetDlgItem(1), Qt::LeftButton);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Bitte geben Sie nicht mehr als 5 Zeichen ein.");
  EXPECT_FALSE(dlg.exchangedAfterNumber);  // the rest of the exchange is skipped
  EXPECT_TRUE(dlg.isVisible());            // the dialog stays open
  EXPECT_TRUE(dlg.NameEdit()->hasFocus());
  EXPECT_EQ(dlg.NameEdit()->selectedText(), "Bernhard");
}

TEST(DataExchange, NumberThatIsNoNumberRefuses) {
  MessageBoxAnswers boxes;
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  for (const char* bad : {"12a", "", "-", "99999999999"}) {
    dlg.NumberEdit()->setText(bad);
    boxes.SetNextAnswer(platform::kIdOk);
    EXPECT_FALSE(dlg.UpdateData(true)) << bad;
    EXPECT_EQ(dlg.number, 42) << bad;
  }
  EXPECT_EQ(boxes.shown.size(), 4u);
  EXPECT_EQ(boxes.shown.back(), "Bitte geben Sie eine ganze Zahl ein.");
}

TEST(Dialog, DoModalEndsWithOkAfterTheExchangeAndDestroysTheControls) {
  SampleDialog dlg;
  QTimer::singleShot(0, &dlg, [&dlg] {
    dlg.NameEdit()->setText("Otto");
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Return);  // Enter presses the default button
  });
  EXPECT_EQ(dlg.DoModal(), platform::kDialogOk);
  EXPECT_EQ(dlg.name, "Otto");
  EXPECT_EQ(dlg.GetDlgItem(100), nullptr);

  // A second opening builds the controls again; Escape cancels without taking the text.
  QTimer::singleShot(0, &dlg, [&dlg] {
    dlg.NameEdit()->setText("Paul");
    QTest::keyClick(dlg.NameEdit(), Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.DoModal(), platform::kDialogCancel);
  EXPECT_EQ(dlg.name, "Otto");
}

TEST(Dialog, NotificationsReachOnCommand) {
  SampleDialog dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

  // Leaving an edit.
  dlg.NameEdit()->setFocus();
  dlg.NumberEdit()->setFocus();
  EXPECT_NE(std::find(dlg.commands.begin(), dlg.commands.end(), std::pair{100, platform::notify::kKillFocus}),
            dlg.commands.end());

  // A posted command arrives only once the event loop runs, and is dropped with its window.
  dlg.commands.clear();
  platform::PostCommand(&dlg, 32774);
  EXPECT_TRUE(dlg.commands.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg.commands, (std::vector<std::pair<int, int>>{{32774, platform::notify::kClicked}}));
  {
    auto* gone = new SampleDialog;
    platform::PostCommand(gone, 1);
    delete gone;
    QCoreApplication::processEvents();  // nothing to deliver, nothing crashes
  }

  // Up-down arrows report their step before they move; Up in the buddy steps too.
  auto* upDown = static_cast<platform::UpDown*>(dlg.GetDlgItem(104));
  upDown->SetRange(-20, 20);
  upDown->SetPos(20);
  upDown->Step(1);
  EXPECT_EQ(upDown->GetPos(), 20);
  dlg.GetDlgItem(103)->setFocus();
  QTest::keyClick(dlg.GetDlgItem(103), Qt::Key_Down);
  EXPECT_EQ(upDown->GetPos(), 19);
  EXPECT_EQ(dlg.steps, (std::vector<std::vector<int>>{{104, platform::notify::kDeltaPos, 1},
                                                      {104, platform::notify::kDeltaPos, -1}}));
}

}  // namespace
