/*
 * Tests the markup view CHtmlCtrl by sending it Qt mouse events, grabbing it as an image and
 * driving its scroll bar. The fixture routes URL opening and message boxes into the `opened` and
 * `messages` vectors and counts the control's clicked signal. A global environment sets the link
 * cursor before any test runs. Most tests size the control, set its markup, and then call Shot,
 * because layout waits for the next paint; the resize test checks this through LayoutCount. Link
 * slots come from Links(), whose rects are in content coordinates and are moved into widget
 * coordinates by subtracting ScrollPosition.
 */
#include "ui/html_ctrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/open_url.h"
#include "platform/widgets/message_box.h"
#include "res/resources.h"
#include "tests/widgets/platform/command_recorder.h"
#include "ui/skin_settings.h"

namespace ui {
namespace {

// The exact text the message hook must receive when the URL opener reports that no browser is
// there; it is compared once for each click.
constexpr char kNoBrowser[] =
    "Es wurde kein Webbrowser gefunden. Die Funktion kann nur ausgef\xFChrt werden, wenn ein Webbrowser "
    "installiert ist.";

// The local point also gives the global one through mapToGlobal. sendEvent delivers the event
// synchronously, so the control's handler has finished when this returns and no event loop has to
// run.
void SendMouse(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(p), QPointF(w.mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

// The press holds the left button and the release holds none, at the same point, so both handlers
// see a complete click.
void Click(QWidget& w, QPoint p) {
  SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// A hover with no button held, used to check which cursor the control sets.
void Move(QWidget& w, QPoint p) { SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }

// A point inside a slot, in control coordinates.
QPoint Inside(const CHtmlCtrl& c, int slot) {
  // Links() holds rects in content coordinates, so the scroll position is subtracted; the +2 keeps
  // the point inside the rect's edge. For example, top 120 at scroll 80 gives y = 42. The slot
  // must exist in Links().
  const MarkupRect& r = c.Links()[static_cast<size_t>(slot)].rect;
  return QPoint(r.left + 2, r.top + 2 - c.ScrollPosition());
}

// grab() paints the control, which is what lays it out in these tests; converting to RGB32 lets
// images and pixels be compared whatever format the grab returns.
QImage Shot(CHtmlCtrl& c) { return c.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Both checks are needed: without WA_SetCursor, cursor() reports the default shape, and the hand
// is the only bitmap cursor expected here.
bool HandShown(const CHtmlCtrl& c) {
  return c.testAttribute(Qt::WA_SetCursor) && c.cursor().shape() == Qt::BitmapCursor;
}

// The link cursor that start-up hands to the skin, before any view is made.
class LinkCursorAsAtStartUp : public ::testing::Environment {
  // Runs once before the first test, so every control created later finds the hand cursor id in
  // the skin.
  void SetUp() override { ui::GetSkinSettings().linkCursorId = res::kIdcLinkHand; }
};
// Exists only so the environment is registered during static initialization; gtest owns the
// environment object.
const ::testing::Environment* const kLinkCursor = ::testing::AddGlobalTestEnvironment(new LinkCursorAsAtStartUp);

class HtmlCtrlTest : public ::testing::Test {
 protected:
  // The opener records each URL and answers `browserThere`, so a test can pretend no browser
  // exists. The message hook records the text and requires an OK-only box.
  void SetUp() override {
    platform::SetUrlOpenerForTesting([this](const QUrl& url) {
      opened.push_back(url.toString().toStdString());
      return browserThere;
    });
    platform::SetMessageBoxHookForTesting([this](std::string_view text, unsigned type) {
      messages.emplace_back(text);
      EXPECT_EQ(type, platform::mb::kOk);
      return platform::kIdOk;
    });
    // The control's clicked signal, counted for plain clicks and region clicks alike.
    QObject::connect(&ctrl, &QAbstractButton::clicked, [this] { ++clicks; });
  }
  // Resets both hooks so that no later test reaches the captured `this` of a destroyed fixture.
  void TearDown() override {
    platform::SetUrlOpenerForTesting({});
    platform::SetMessageBoxHookForTesting({});
  }

  // Lines "Zeile 1" ... "Zeile n".
  static std::string Lines(int n) {
    std::string s;
    // For example, n = 3 gives "Zeile 1<br>Zeile 2<br>Zeile 3"; n = 0 gives an empty string.
    for (int i = 1; i <= n; ++i) s += (i > 1 ? "<br>Zeile " : "Zeile ") + std::to_string(i);
    return s;
  }

  // Records the notifications the control sends; the click test expects id 1190 and kClicked
  // there.
  CommandRecorder parent;
  // 1190 is the control id that parent.commands must later report.
  CHtmlCtrl& ctrl = *new CHtmlCtrl(&parent, 1190);
  std::vector<std::string> opened;
  std::vector<std::string> messages;
  // What the opener hook returns; tests set it to false to make opening fail.
  bool browserThere = true;
  int clicks = 0;
};

// When the text fits, the content height equals the control height of 100, there is no scroll
// range, and the client area keeps the full 300 width.
TEST_F(HtmlCtrlTest, TextThatFitsShowsNoScrollBar) {
  ctrl.resize(300, 100);
  ctrl.SetWindowText("Kurzer Text");
  Shot(ctrl);
  EXPECT_EQ(ctrl.ContentHeight(), 100);
  EXPECT_EQ(ctrl.ScrollMaximum(), 0);
  EXPECT_FALSE(ctrl.IsScrollBarShown());
  EXPECT_EQ(ctrl.ClientRect().width(), 300);
  // The page step is the base line height of the 8-point font, measured on the real font.
  EXPECT_GT(ctrl.PageStep(), 10);
  EXPECT_LT(ctrl.PageStep(), 25);
}

// The control is resized to two lines plus 2 pixels while three lines make a content of 2 + 3 *
// base, so the scroll range is exactly base and the bar takes client width.
TEST_F(HtmlCtrlTest, LineAndPageStepsClampAtBothEnds) {
  ctrl.resize(300, 400);
  ctrl.SetWindowText(Lines(3));
  Shot(ctrl);
  const int base = ctrl.PageStep();
  ASSERT_EQ(ctrl.ContentHeight(), 400);

  // One line taller than the control.
  ctrl.resize(300, 2 + 2 * base);
  Shot(ctrl);
  ASSERT_TRUE(ctrl.IsScrollBarShown());
  EXPECT_EQ(ctrl.ContentHeight(), 2 + 3 * base);
  EXPECT_EQ(ctrl.ScrollMaximum(), ctrl.ContentHeight() - ctrl.ClientRect().height());
  EXPECT_EQ(ctrl.ScrollMaximum(), base);
  EXPECT_LT(ctrl.ClientRect().width(), 300);

  QScrollBar* bar = ctrl.findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  const int layouts = ctrl.LayoutCount();
  const QImage top = Shot(ctrl);
  // A single step moves 1 pixel and a page step moves base, both clamped to [0, base]. Traced: 0
  // stays 0, then 1, 2, 1; the page add reaches 1 + base and clamps to base; the next two adds
  // stay at base; a single subtract gives base - 1; a page subtract gives -1 and clamps to 0.
  struct Step {
    QAbstractSlider::SliderAction action;
    int want;
  } steps[] = {
      {QAbstractSlider::SliderSingleStepSub, 0},  {QAbstractSlider::SliderSingleStepAdd, 1},
      {QAbstractSlider::SliderSingleStepAdd, 2},  {QAbstractSlider::SliderSingleStepSub, 1},
      {QAbstractSlider::SliderPageStepAdd, base}, {QAbstractSlider::SliderSingleStepAdd, base},
      {QAbstractSlider::SliderPageStepAdd, base}, {QAbstractSlider::SliderSingleStepSub, base - 1},
      {QAbstractSlider::SliderPageStepSub, 0},    {QAbstractSlider::SliderPageStepSub, 0},
  };
  for (const Step& s : steps) {
    bar->triggerAction(s.action);
    EXPECT_EQ(ctrl.ScrollPosition(), s.want) << s.action;
    EXPECT_EQ(bar->value(), s.want);
  }
  // Thumb tracking sets the position directly, here to 3 pixels.
  ctrl.VScroll(kSbThumbTrack, 3);
  EXPECT_EQ(ctrl.ScrollPosition(), 3);

  // Scrolling shows another part of the same content; nothing is laid out again.
  const QImage scrolled = Shot(ctrl);
  EXPECT_EQ(ctrl.LayoutCount(), layouts);
  const int w = ctrl.ClientRect().width();
  // Rows 0 to 19 after scrolling 3 pixels must equal rows 3 to 22 of the top image. This proves
  // the view is only offset, over the client width without the bar.
  EXPECT_EQ(scrolled.copy(0, 0, w, 20), top.copy(0, 3, w, 20));
}

// The same text keeps both the scroll position and the layout. New text lays out again and returns
// to the top, and a new background colour does the same.
TEST_F(HtmlCtrlTest, SameTextKeepsScrollPositionNewTextGoesToTop) {
  ctrl.resize(300, 60);
  ctrl.SetWindowText(Lines(10));
  Shot(ctrl);
  ctrl.VScroll(kSbThumbPosition, 17);
  ASSERT_EQ(ctrl.ScrollPosition(), 17);
  const int layouts = ctrl.LayoutCount();

  ctrl.SetWindowText(Lines(10));
  Shot(ctrl);
  EXPECT_EQ(ctrl.ScrollPosition(), 17);
  EXPECT_EQ(ctrl.LayoutCount(), layouts);

  ctrl.SetWindowText(Lines(11));
  Shot(ctrl);
  EXPECT_EQ(ctrl.ScrollPosition(), 0);
  EXPECT_GT(ctrl.LayoutCount(), layouts);

  // A new background colour lays out again as well.
  ctrl.VScroll(kSbThumbPosition, 5);
  ctrl.SetBackgroundColor(platform::Rgb(255, 240, 192));
  EXPECT_EQ(Shot(ctrl).pixel(0, 0), qRgb(255, 240, 192));
  EXPECT_EQ(ctrl.ScrollPosition(), 0);
}

// A gap of the largest int is cut so the content height is 32767, giving a scroll range of 32767 -
// 100 = 32667; at the bottom the middle of the view shows only white background.
TEST_F(HtmlCtrlTest, HugeGapIsCutAtTheContentLimit) {
  ctrl.resize(300, 100);
  ctrl.SetWindowText("Max<newline2147483647>Muster");
  Shot(ctrl);
  EXPECT_EQ(ctrl.ContentHeight(), 32767);
  EXPECT_EQ(ctrl.ScrollMaximum(), 32767 - 100);
  ctrl.VScroll(kSbThumbPosition, ctrl.ScrollMaximum());
  const QImage bottom = Shot(ctrl);
  EXPECT_EQ(bottom.pixel(150, 50), qRgb(255, 255, 255));
}

// Thirty words and a link fit fewer words per line at 150 pixels, so the link moves down and ends
// within the new width, but only after the next paint.
TEST_F(HtmlCtrlTest, ResizeLaysOutAgainForTheNewWidth) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "Wort" + std::to_string(i) + " ";
  ctrl.resize(600, 300);
  ctrl.SetWindowText(words + "http://example.de");
  Shot(ctrl);
  const int wideLayouts = ctrl.LayoutCount();
  const int wideLinkTop = ctrl.Links()[0].rect.top;

  ctrl.resize(150, 300);
  EXPECT_EQ(ctrl.LayoutCount(), wideLayouts);  // only at the next repaint
  Shot(ctrl);
  EXPECT_GT(ctrl.LayoutCount(), wideLayouts);
  EXPECT_GT(ctrl.Links()[0].rect.top, wideLinkTop);
  EXPECT_LE(ctrl.Links()[0].rect.right, 150);
}

// The line feed must draw exactly like a space, and the joined words must draw differently, so the
// feed is not simply dropped.
TEST_F(HtmlCtrlTest, LineFeedShowsAsSpace) {
  ctrl.resize(200, 40);
  ctrl.SetWindowText("eins\nzwei");
  const QImage withFeed = Shot(ctrl);
  ctrl.SetWindowText("eins zwei");
  const QImage withSpace = Shot(ctrl);
  ctrl.SetWindowText("einszwei");
  const QImage joined = Shot(ctrl);
  EXPECT_EQ(withFeed, withSpace);
  EXPECT_NE(withFeed, joined);
}

// The link slot's text keeps the spaces that follow the URL, while the opened URL has them
// trimmed.
TEST_F(HtmlCtrlTest, WebLinkOpensTheBrowserAndNotTheButton) {
  ctrl.resize(300, 60);
  ctrl.SetWindowText("Siehe http://www.example.de/seite?a=1   und mehr");
  Shot(ctrl);
  ASSERT_EQ(ctrl.Links()[0].kind, LinkKind::Web);
  EXPECT_EQ(ctrl.Links()[0].text, "http://www.example.de/seite?a=1   ");

  Move(ctrl, Inside(ctrl, 0));
  EXPECT_TRUE(HandShown(ctrl));
  // Our own 32 x 32 hand, pointing with the tip of its finger.
  EXPECT_EQ(ctrl.cursor().pixmap().size(), QSize(32, 32));
  EXPECT_EQ(ctrl.cursor().hotSpot(), QPoint(5, 0));
  // A point away from the link, where the hand must be removed again.
  Move(ctrl, QPoint(290, 50));
  EXPECT_FALSE(HandShown(ctrl));

  // A link click only opens the URL: no clicked signal, no notification to the parent and no
  // message.
  Click(ctrl, Inside(ctrl, 0));
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.de/seite?a=1"}));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_TRUE(messages.empty());
}

// When opening fails, the opener is still called on each click and the message comes each time,
// not only once.
TEST_F(HtmlCtrlTest, NoBrowserShowsTheMessageAtEveryClick) {
  browserThere = false;
  ctrl.resize(300, 60);
  ctrl.SetWindowText("http://example.de");
  Shot(ctrl);
  Click(ctrl, Inside(ctrl, 0));
  Click(ctrl, Inside(ctrl, 0));
  EXPECT_EQ(messages, (std::vector<std::string>{kNoBrowser, kNoBrowser}));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(clicks, 0);
}

TEST_F(HtmlCtrlTest, MailLinkOpensTheComposerWithEveryRecipient) {
  ctrl.resize(400, 60);
  // Recipients separated by ";" become one URL with ",", and a trailing "; " adds no empty
  // recipient, so both texts open the same URL.
  for (const char* text : {"mailto:max@example.de;eva@example.de", "mailto:max@example.de;eva@example.de; "}) {
    opened.clear();
    ctrl.SetWindowText(text);
    Shot(ctrl);
    ASSERT_EQ(ctrl.Links()[0].kind, LinkKind::Mail) << text;
    Click(ctrl, Inside(ctrl, 0));
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:max@example.de,eva@example.de"})) << text;
  }
  // Without a mail program nothing is shown.
  browserThere = false;
  // Clicks the mail link of the second text while the opener fails.
  Click(ctrl, Inside(ctrl, 0));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(clicks, 0);
}

// A click in a region stores that region's index, emits clicked and sends the parent id 1190 with
// kClicked. A click outside still emits clicked but stores -1.
TEST_F(HtmlCtrlTest, ClickRegionsAndPlainClicks) {
  ctrl.resize(300, 60);
  ctrl.SetWindowText("<button>Weiter</button> daneben");
  Shot(ctrl);
  Move(ctrl, Inside(ctrl, 0));
  EXPECT_TRUE(HandShown(ctrl));
  Click(ctrl, Inside(ctrl, 0));
  EXPECT_EQ(ctrl.GetClickedRegion(), 0);
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].id, 1190);
  EXPECT_EQ(parent.commands[0].code, platform::notify::kClicked);

  Click(ctrl, QPoint(280, 40));
  EXPECT_EQ(ctrl.GetClickedRegion(), -1);
  EXPECT_EQ(clicks, 2);

  // An empty region ends the search: the link after it is a plain click.
  ctrl.SetWindowText("<button></button>http://example.de");
  Shot(ctrl);
  // The empty button makes an empty first rect, so the web link sits in slot 1.
  ASSERT_TRUE(ctrl.Links()[0].rect.IsEmpty());
  ASSERT_EQ(ctrl.Links()[1].kind, LinkKind::Web);
  // The link after the empty region gets neither a hand nor a browser, and its click counts only
  // as a plain click.
  Move(ctrl, Inside(ctrl, 1));
  EXPECT_FALSE(HandShown(ctrl));
  Click(ctrl, Inside(ctrl, 1));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(clicks, 3);
}

// Ten buttons fill slots 0 to 9; the eleventh, on its own line, lands in slot 10 with a real rect,
// yet it gets no hand and its click reports -1 while still emitting clicked.
TEST_F(HtmlCtrlTest, SlotsTenToNineteenIgnoreTheMouse) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "<button>" + std::to_string(i) + "</button> ";
  text += "<br><button>Elf Elf Elf</button>";
  ctrl.resize(400, 80);
  ctrl.SetWindowText(text);
  Shot(ctrl);
  ASSERT_EQ(ctrl.Links()[10].kind, LinkKind::Button);
  ASSERT_FALSE(ctrl.Links()[10].rect.IsEmpty());
  Move(ctrl, Inside(ctrl, 10));
  EXPECT_FALSE(HandShown(ctrl));
  Click(ctrl, Inside(ctrl, 10));
  EXPECT_EQ(ctrl.GetClickedRegion(), -1);
  EXPECT_EQ(clicks, 1);
  // Slot 9, the last of the first ten, still answers the mouse.
  Click(ctrl, Inside(ctrl, 9));
  EXPECT_EQ(ctrl.GetClickedRegion(), 9);
}

TEST_F(HtmlCtrlTest, HitsFollowTheScrollPosition) {
  ctrl.resize(300, 50);
  ctrl.SetWindowText(Lines(8) + "<br>http://example.de");
  Shot(ctrl);
  ctrl.VScroll(kSbThumbPosition, ctrl.ScrollMaximum());
  const MarkupRect link = ctrl.Links()[0].rect;
  // The link lies below the first 50 visible pixels, so only the scroll offset can bring a click
  // onto it.
  ASSERT_GE(link.top, 50);
  // In content coordinates the point would miss; moved by the scroll position it hits.
  Click(ctrl, QPoint(link.left + 2, link.top + 2 - ctrl.ScrollPosition()));
  EXPECT_EQ(opened.size(), 1u);
  // At the link's x but near the top of the scrolled view, the point misses, and no second URL is
  // opened.
  Click(ctrl, QPoint(link.left + 2, 5));
  EXPECT_EQ(opened.size(), 1u);
}

// The picture of the tag must equal the res::kIdbCheckMarks bitmap pixel for pixel at (3, 2).
TEST_F(HtmlCtrlTest, DrawsTheProgramsBitmapAtThePen) {
  const QImage bitmap = res::LoadBitmap(res::kIdbCheckMarks);
  ASSERT_FALSE(bitmap.isNull());
  ctrl.resize(200, 40);
  ctrl.SetWindowText("<bmp131>");
  const QImage shot = Shot(ctrl);
  EXPECT_EQ(shot.copy(3, 2, bitmap.width(), bitmap.height()), bitmap.convertToFormat(QImage::Format_RGB32));

  // A number without a bitmap draws nothing.
  ctrl.SetWindowText("<bmp999>");
  const QImage none = Shot(ctrl);
  for (int y = 0; y < none.height(); ++y)
    for (int x = 0; x < none.width(); ++x) ASSERT_EQ(none.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

// Columns of the image that hold ink between the rows y0 and y1.
std::vector<bool> InkColumns(const QImage& img, int y0, int y1) {
  // A column counts as ink if any row from y0 up to, but not including, y1 has a gray level below
  // 160; if y0 >= y1, every column stays false.
  std::vector<bool> ink(static_cast<size_t>(img.width()), false);
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 160) ink[static_cast<size_t>(x)] = true;
  return ink;
}

// Renders a sender and a bank summary and saves both PNGs in the working directory for inspection,
// then measures the bank's tab stops.
TEST_F(HtmlCtrlTest, SummariesRenderWithTabsAndGaps) {
  CHtmlCtrl sender;
  sender.resize(260, 90);
  sender.SetWindowText(
      "<strong>Absender:</strong><br><newline5>Erika Mustermann<br>Hauptstra\xDF"
      "e 12<br><strong>12345 "
      "M\xFCnchen</strong>");
  CHtmlCtrl bank;
  bank.resize(260, 110);
  bank.SetWindowText(
      "<strong>Bankverbindung:</strong><br><newline5>Bank:<tab50>Sparkasse K\xF6ln<br>BLZ: <tab50>37050198<br>"
      "KTO: <tab50>1234567890<br>Inhaber: <tab50>Erika Mustermann");
  const QImage senderShot = Shot(sender);
  const QImage bankShot = Shot(bank);
  senderShot.save("markup_sender_summary.png");
  bankShot.save("markup_bank_summary.png");
  EXPECT_FALSE(sender.IsScrollBarShown());
  EXPECT_FALSE(bank.IsScrollBarShown());

  // Each value line: the label ends before x = 53, the value's first ink is at 53 or just after.
  const int base = bank.PageStep();
  for (int line = 0; line < 4; ++line) {
    const int top = 2 + base + 5 + line * base;
    const std::vector<bool> ink = InkColumns(bankShot, top, top + base);
    int first = -1;
    // Searches for the first ink from x = 53 on; it must lie at 53 to 55, and column 52 must stay
    // blank.
    for (int x = 53; x < bankShot.width() && first < 0; ++x)
      if (ink[static_cast<size_t>(x)]) first = x;
    EXPECT_GE(first, 53) << line;
    EXPECT_LE(first, 55) << line;
    EXPECT_FALSE(ink[52]) << line;
  }
  // The gap after the heading is 5 pixels, not a line: nothing is drawn below the last line.
  const std::vector<bool> below = InkColumns(bankShot, 2 + 5 + 5 * base, bankShot.height());
  EXPECT_EQ(std::count(below.begin(), below.end(), true), 0);
  const std::vector<bool> last = InkColumns(bankShot, 2 + 5 + 4 * base, 2 + 5 + 5 * base);
  EXPECT_GT(std::count(last.begin(), last.end(), true), 0);
}

}  // namespace
}  // namespace ui
