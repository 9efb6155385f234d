/*
 * Tests an owner-drawn button through a subclass that records each draw state, counts reflected
 * clicks and destroy calls, and paints itself blue. A CommandRecorder parent captures the commands
 * the button sends, so a test can tell a click that reached the parent from one the button kept.
 * QTest mouse events drive the button, and grab() forces a paint and so a DrawItem call.
 */
#include "platform/widgets/owner_draw_button.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <vector>

#include "tests/widgets/platform/command_recorder.h"

namespace {

class RecordingButton : public platform::OwnerDrawButton {
 public:
  using OwnerDrawButton::OwnerDrawButton;
  std::vector<platform::DrawItemState> drawn;
  bool swallowClicks = false;
  int reflected = 0;
  int destroyedCalls = 0;

 protected:
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) override {
    drawn.push_back(state);
    canvas.FillRect(GetClientRect(), platform::Rgb(0, 0, 255));
  }
  // Returning true keeps the click from the parent; the count rises either way.
  bool OnReflectedClick() override {
    ++reflected;
    return swallowClicks;
  }
  void OnDestroy() override { ++destroyedCalls; }
};

TEST(OwnerDrawButton, ClickReachesParentAsCommandUnlessTheControlKeepsIt) {
  CommandRecorder parent;
  auto* button = new RecordingButton(&parent, 1017);
  button->setGeometry(10, 10, 80, 20);
  parent.show();

  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].id, 1017);
  EXPECT_EQ(parent.commands[0].code, platform::notify::kClicked);
  EXPECT_TRUE(parent.commands[0].fromControl);
  EXPECT_EQ(button->reflected, 1);

  button->swallowClicks = true;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(button->reflected, 2);

  // A disabled button is not clicked at all.
  button->swallowClicks = false;
  button->setEnabled(false);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(button->reflected, 2);
}

TEST(OwnerDrawButton, DrawItemSeesPressedAndDisabledStates) {
  CommandRecorder parent;
  auto* button = new RecordingButton(&parent, 1);
  button->setGeometry(0, 0, 40, 20);
  parent.show();

  // Pressed without release, so the paint forced by grab() sees the held state.
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(3, 3));
  button->drawn.clear();
  button->grab();
  ASSERT_FALSE(button->drawn.empty());
  EXPECT_TRUE(button->drawn.back().pressed);
  EXPECT_FALSE(button->drawn.back().disabled);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(3, 3));

  button->setEnabled(false);
  button->drawn.clear();
  const QImage shot = button->grab().toImage();
  ASSERT_FALSE(button->drawn.empty());
  EXPECT_FALSE(button->drawn.back().pressed);
  EXPECT_TRUE(button->drawn.back().disabled);
  // The centre pixel is blue while disabled, so DrawItem still paints in that state.
  EXPECT_EQ(shot.pixelColor(20, 10), QColor(0, 0, 255));
}

TEST(OwnerDrawButton, AutoDeleteDecidesWhoDeletesTheObject) {
  CommandRecorder parent;
  auto* kept = new RecordingButton(&parent, 1);
  QPointer<RecordingButton> gone = new RecordingButton(&parent, 2);
  gone->SetAutoDelete(true);

  kept->DestroyWindow();
  gone->DestroyWindow();
  gone->DestroyWindow();  // a second destroy does nothing
  // Delivers the deferred deletion queued for the auto-deleting button; afterwards its QPointer is
  // null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(kept->destroyedCalls, 1);
  EXPECT_TRUE(kept->IsWindowDestroyed());
  // Without auto-delete the object outlives its destroyed window, detached from the parent, so the
  // test must delete it.
  EXPECT_EQ(kept->parentWidget(), nullptr);
  delete kept;
}

TEST(OwnerDrawButton, WindowTextIsCodePage1252) {
  RecordingButton button(nullptr, 1);
  // The single byte F6 of code page 1252 becomes the Unicode ö in text(), and GetWindowText gives
  // back the same byte.
  button.SetWindowText("Adresse l\xF6schen");
  EXPECT_EQ(button.text(), QString::fromUtf8("Adresse löschen"));
  EXPECT_EQ(button.GetWindowText(), "Adresse l\xF6schen");
}

}  // namespace
