// The boxes of the real library, answered with keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "borvenda_version.h"
#include "box_watch.h"
#include "platform/shared_library.h"
#include "text/cp1252_literal.h"
#include "vimbrel/vimbrel_api.h"
#include "vimbrel_fixture.h"

namespace {

using namespace text::literals;

// The captions in the order the watch found the buttons.
QStringList Captions(const SeenBox& box) {
  QStringList out;
  for (const SeenButton& b : box.buttons) out << b.caption;
  return out;
}

// The index of the first default button, or -1 if there is none.
int DefaultIndex(const SeenBox& box) {
  for (size_t i = 0; i < box.buttons.size(); ++i)
    if (box.buttons[i].isDefault) return static_cast<int>(i);
  return -1;
}

// Loads the library from the program folder and requires both entry points to resolve.
TEST(VimbrelLibrary, ExportsOnlyItsTwoFunctions) {
  platform::SharedLibrary library;
  ASSERT_TRUE(library.Load(BORVENDA_PROGRAM_DIR "/" VIMBREL_LIBRARY_NAME));
  EXPECT_NE(library.Resolve(VIMBREL_HTML_MESSAGE_BOX), nullptr);
  EXPECT_NE(library.Resolve(VIMBREL_INFO), nullptr);
  // Its own copies of our layers stay inside: ui::GetSkinSettings() is not visible.
  EXPECT_EQ(library.Resolve("_ZN2ui15GetSkinSettingsEv"), nullptr);
}

// `ids` follows the order of `captions`, Enter answers ids[defaultIndex], and `icon` tells whether
// the box shows an icon.
struct TypeCase {
  unsigned type;
  QStringList captions;
  std::vector<int> ids;
  int defaultIndex;
  int escape;  // the answer of Escape
  bool icon;
};

// The table shows the pattern. The low hex digit picks the buttons: 0 is OK, 1 OK/Abbrechen, 3
// Ja/Nein/Abbrechen, 4 Ja/Nein, 5 Wiederholen/Abbrechen. A nonzero second digit adds an icon, and
// 0x100 or 0x200 moves the default to the second or third button if that button exists.
TEST_F(VimbrelTest, EachTypeShowsItsButtonsAndAnswersEnterAndEscape) {
  const QString ok = "OK", cancel = "Abbrechen", yes = "Ja", no = "Nein";
  const TypeCase cases[] = {
      {0x000, {ok}, {1}, 0, 1, false},
      {0x010, {ok}, {1}, 0, 1, true},
      {0x200, {ok}, {1}, 0, 1, false},  // no third button: the first stays the default
      {0x041, {ok, cancel}, {1, 2}, 0, 2, true},
      {0x121, {ok, cancel}, {1, 2}, 1, 2, true},
      {0x023, {yes, no, cancel}, {6, 7, 2}, 0, 2, true},
      {0x203, {yes, no, cancel}, {6, 7, 2}, 2, 2, false},
      {0x004, {yes, no}, {6, 7}, 0, 7, false},
      {0x134, {yes, no}, {6, 7}, 1, 7, true},
      {0x005, {"Wiederholen", cancel}, {4, 2}, 0, 2, false},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    // A fresh watch is made before each box, since its single-shot timer answers only one box.
    BoxWatch enter([](QDialog& box) { PressKey(box, Qt::Key_Return); });
    EXPECT_EQ(app::MarkupMessageBox("Eine <strong>Frage</strong>?", c.type), c.ids[c.defaultIndex]);
    ASSERT_TRUE(enter.seen.shown);
    EXPECT_EQ(Captions(enter.seen), c.captions);
    EXPECT_EQ(DefaultIndex(enter.seen), c.defaultIndex);
    for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(enter.seen.buttons[i].id, c.ids[i]);
    EXPECT_EQ(enter.seen.hasIcon, c.icon);

    BoxWatch escape([](QDialog& box) { PressKey(box, Qt::Key_Escape); });
    // Escape answers Abbrechen (2), or OK (1) and Nein (7) for boxes that have no Abbrechen.
    EXPECT_EQ(app::MarkupMessageBox("Eine <strong>Frage</strong>?", c.type), c.escape);
    EXPECT_TRUE(escape.seen.shown);
  }
}

// The default of 0x24 is Ja; Tab moves the focus to Nein, and Return then answers 7.
TEST_F(VimbrelTest, EnterPressesTheButtonTheFocusMovedTo) {
  BoxWatch watch([](QDialog& box) {
    PressKey(box, Qt::Key_Tab);
    PressKey(box, Qt::Key_Return);
  });
  EXPECT_EQ(app::MarkupMessageBox("Weiter?", 0x24), 7);
}

TEST_F(VimbrelTest, TheUnderlinedLetterAnswersWithOrWithoutAlt) {
  // An access key clicks its button with a short animation: the box closes a moment later.
  for (const Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::NoModifier}) {
    // Each modifier is traced so a failure shows whether Alt was held.
    SCOPED_TRACE(modifier);
    const auto press = [modifier](QDialog& box, Qt::Key key) {
      PressKey(box, key, modifier);
      // Waits for the box to close after the animated click before the answer returns.
      EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isVisible(); }));
    };
    // Whichever button has the focus (the default is the first, "Nein" for 0x104).
    BoxWatch nein([&](QDialog& box) { press(box, Qt::Key_N); });
    // N answers Nein (7) although Ja is the default here.
    EXPECT_EQ(app::MarkupMessageBox("Weiter?", 0x23), 7);
    BoxWatch ja([&](QDialog& box) { press(box, Qt::Key_J); });
    // J answers Ja (6) although the default of 0x104 is Nein.
    EXPECT_EQ(app::MarkupMessageBox("Weiter?", 0x104), 6);
  }
  // A letter no button has, and Ctrl with one, answer nothing: Escape then closes the box.
  BoxWatch other([](QDialog& box) {
    PressKey(box, Qt::Key_X);
    PressKey(box, Qt::Key_J, Qt::ControlModifier);
    // The 50 ms pause would let an animated click close the box, so the box still being visible
    // shows that neither key answered.
    QTest::qWait(50);
    EXPECT_TRUE(box.isVisible());
    PressKey(box, Qt::Key_Escape);
  });
  // Escape on a Ja/Nein box answers Nein.
  EXPECT_EQ(app::MarkupMessageBox("Weiter?", 0x4), 7);
}

// A click answers with the clicked button's id: Nein 7, Abbrechen 2.
TEST_F(VimbrelTest, AClickAnswersWithThatButton) {
  BoxWatch watch([](QDialog& box) { ClickButton(box, "Nein"); });
  EXPECT_EQ(app::MarkupMessageBox("Speichern?", 0x23), 7);
  BoxWatch watch2([](QDialog& box) { ClickButton(box, "Abbrechen"); });
  EXPECT_EQ(app::MarkupMessageBox("Speichern?", 0x23), 2);
}

// The `_cp` literal is handed to the box; the text control must hold the same umlauts as Unicode.
// The box must belong to the active window and carry the application's display name as its title.
TEST_F(VimbrelTest, ShowsTheTextWithItsUmlautsOverTheActiveWindow) {
  QWidget window;
  window.resize(400, 300);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  BoxWatch watch([](QDialog& box) { PressKey(box, Qt::Key_Escape); }, "frage_umlaute.png");
  app::MarkupMessageBox(
      "Möchten Sie die Adresse von <strong>Jürgen Müller</strong>, Großstraße 5, wirklich löschen?"
      "<br><newline6>Sie lässt sich danach nicht wiederherstellen."_cp,
      0x124);
  EXPECT_EQ(watch.seen.text,
            QString::fromUtf8("Möchten Sie die Adresse von <strong>Jürgen Müller</strong>, Großstraße 5, wirklich "
                              "löschen?<br><newline6>Sie lässt sich danach nicht wiederherstellen."));
  EXPECT_EQ(watch.seen.parent, &window);
  EXPECT_EQ(watch.seen.title, QApplication::applicationDisplayName());
}

// Compares a one-word box, a long wrapping paragraph and 80 lines against the screen's available
// geometry.
TEST_F(VimbrelTest, TheBoxGrowsWithItsTextWithinLimits) {
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  auto show = [](const std::string& text, const char* screenshot) {
    BoxWatch watch([](QDialog& box) { PressKey(box, Qt::Key_Return); }, screenshot);
    app::MarkupMessageBox(text, 0x30);
    return watch.seen;
  };
  const SeenBox shortBox = show("Gespeichert.", "kurz.png");
  std::string sentence;
  // Twelve repeats of the sentence, long enough that it must wrap.
  for (int i = 0; i < 12; ++i) sentence += "Ein langer Hinweis, der umbrochen werden muss. ";
  const SeenBox longBox = show(sentence, "lang.png");
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "Zeile " + std::to_string(i) + "<br>";
  const SeenBox tallBox = show(lines, "hoch.png");

  EXPECT_LT(shortBox.textSize.width(), longBox.textSize.width());
  EXPECT_LT(shortBox.textSize.height(), longBox.textSize.height());
  // The long text wraps within 520 pixels of width and still does not scroll.
  EXPECT_LE(longBox.textSize.width(), 520);
  EXPECT_FALSE(longBox.textScrolls);
  // Too tall for the screen: the box stays on it and its text scrolls.
  EXPECT_TRUE(tallBox.textScrolls);
  EXPECT_LE(tallBox.boxSize.height(), screen.height());
  EXPECT_LE(tallBox.boxSize.width(), screen.width());
}

// A 40 by 30 green PNG set as the background must colour the box's corner at (2, 2).
TEST_F(VimbrelTest, TheBackgroundPictureFramesTheBox) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("bg0.png");
  QImage green(40, 30, QImage::Format_RGB32);
  green.fill(QColor(0, 160, 0));
  ASSERT_TRUE(green.save(path));
  // Each call reloads the library with the given picture before showing a box.
  const auto corner = [](const std::string& picture) {
    EXPECT_TRUE(Load(BORVENDA_PROGRAM_DIR "/", picture));
    BoxWatch watch([](QDialog& box) { PressKey(box, Qt::Key_Return); });
    app::MarkupMessageBox("Hallo", 0);
    return watch.seen.image.pixelColor(2, 2);
  };
  EXPECT_EQ(corner(path.toStdString()), QColor(0, 160, 0));
  // A missing picture leaves the program colour.
  EXPECT_EQ(corner(dir.filePath("fehlt.jpg").toStdString()), QColor(255, 240, 192));
}

// The about box shows the name and version markup, a single OK button and no icon, owned by the
// given widget.
TEST_F(VimbrelTest, AboutBoxShowsNameVersionAndPicture) {
  QWidget owner;
  owner.show();
  BoxWatch watch([](QDialog& box) { PressKey(box, Qt::Key_Return); }, "info.png");
  app::ShowAboutBox(&owner);
  ASSERT_TRUE(watch.seen.shown);
  EXPECT_EQ(watch.seen.text,
            QString("<hbmp><tab40><strong>Borvenda</strong><br><tab40>Version ") + borvenda_version::kText + "<br>");
  EXPECT_EQ(Captions(watch.seen), QStringList{"OK"});
  EXPECT_FALSE(watch.seen.hasIcon);
  EXPECT_EQ(watch.seen.parent, &owner);
  EXPECT_EQ(watch.seen.title, QString::fromUtf8("Info über ") + QApplication::applicationDisplayName());

  // The picture stands in the 40 pixels before the text: its blue envelope outline is there.
  const QImage& shot = watch.seen.image;
  // Counts clearly blue pixels in the left 80 columns; more than 20 show that the picture was
  // drawn.
  int blue = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < 80; ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 120 && c.red() < 80 && c.green() < 120) ++blue;
    }
  EXPECT_GT(blue, 20);

  BoxWatch escape([](QDialog& box) { PressKey(box, Qt::Key_Escape); });
  // Without an owner, the box still appears.
  app::ShowAboutBox(nullptr);
  EXPECT_TRUE(escape.seen.shown);
}

}  // namespace
