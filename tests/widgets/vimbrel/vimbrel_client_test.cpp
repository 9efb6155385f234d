// The program's client without the library, with a library that lacks the functions, and with
// a test's own answers.
#include <gtest/gtest.h>

#include "box_watch.h"
#include "vimbrel_fixture.h"

namespace {

// Without the library, loading fails, every call answers 0 and no box appears; CloseUnexpected
// fails on any box.
TEST_F(VimbrelTest, WithoutTheLibraryNothingIsShown) {
  EXPECT_FALSE(Load(BORVENDA_PROGRAM_DIR "/kein_ordner/", ""));
  EXPECT_FALSE(app::IsVimbrelLoaded());
  BoxWatch watch(CloseUnexpected);
  EXPECT_EQ(app::MarkupMessageBox("Hallo", 0x24), 0);
  EXPECT_EQ(app::MarkupMessageBoxId(57344, 0), 0);
  app::ShowAboutBox(nullptr);
  EXPECT_FALSE(watch.seen.shown);
}

// A library that lacks both functions still loads, but every box call answers Abbrechen (2) for
// any type, and the about box shows nothing.
TEST_F(VimbrelTest, ALibraryWithoutTheFunctionsAnswersAbbrechen) {
  ASSERT_TRUE(Load(VIMBREL_NOEXPORT_FOLDER, ""));
  EXPECT_TRUE(app::IsVimbrelLoaded());
  BoxWatch watch(CloseUnexpected);
  EXPECT_EQ(app::MarkupMessageBox("Hallo", 0x24), 2);
  EXPECT_EQ(app::MarkupMessageBoxId(57344, 0x121), 2);
  app::ShowAboutBox(nullptr);
  EXPECT_FALSE(watch.seen.shown);
}

// The box for string id 57344 must show the text "Borvenda".
TEST_F(VimbrelTest, BoxByStringNumberShowsThatString) {
  BoxWatch watch([](QDialog& box) { PressKey(box, Qt::Key_Return); });
  EXPECT_EQ(app::MarkupMessageBoxId(57344, 0x40), 1);
  EXPECT_EQ(watch.seen.text, "Borvenda");
}

// The hook receives the text and type in place of the library, and its return value becomes the
// answer; no box is shown.
TEST_F(VimbrelTest, AHookAnswersInsteadOfTheLibrary) {
  std::string asked;
  unsigned askedType = 0;
  app::SetMarkupMessageBoxHookForTesting([&](std::string_view text, unsigned type) {
    asked = text;
    askedType = type;
    return 6;
  });
  BoxWatch watch(CloseUnexpected);
  EXPECT_EQ(app::MarkupMessageBox("Drucken?", 0x24), 6);
  EXPECT_FALSE(watch.seen.shown);
  EXPECT_EQ(asked, "Drucken?");
  EXPECT_EQ(askedType, 0x24u);
}

}  // namespace
