/*
 * Tests the skinned dialogs. It covers how the background picture is placed over a window, how
 * owner-drawn buttons whose captions begin with a known prefix are swapped for skinned controls,
 * and how the content panel is drawn where placeholder 7900 sits and follows resizes. SkinFixture
 * applies start-up settings that point at a picture path in a temporary directory, and restores
 * the previous settings afterwards. Tests that write the picture or change a colour therefore
 * affect only themselves. Painting is checked by grabbing a window into an image and reading
 * single pixels.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "../platform_widgets/message_box_answers.h"
#include "platform/canvas.h"
#include "ui/controls/bg_tab_ctrl.h"
#include "ui/controls/field_ctrl.h"
#include "ui/controls/label_ctrl.h"
#include "ui/controls/new_button_ctrl.h"
#include "ui/controls/new_check_box.h"
#include "ui/html_ctrl.h"
#include "ui/skin/bg_dlg.h"

namespace {

using platform::Rgb;
using res::ControlKind;

// Given to ApplyStartup as the program colour. The pixel checks expect it as the panel fill and as
// the fill of a window that has no picture.
constexpr platform::ColorRef kProgramColor = Rgb(255, 240, 192);

// Builds an opaque QRgb from the three channels, so it compares equal to pixels of an RGB32 grab.
QRgb ToQRgb(platform::ColorRef c) {
  return qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
}

// The skin as start-up leaves it, with a picture of the test's own; restored afterwards.
struct SkinFixture : ::testing::Test {
  // Member initialisers run before the constructor body, so this copy is taken before the settings
  // are changed. The destructor writes it back.
  ui::SkinSettings saved = ui::GetSkinSettings();
  QTemporaryDir dir;
  // The file is not created here. Tests that need a picture write one; the others run with the
  // path naming nothing.
  std::string picturePath = (dir.path() + "/bg0.png").toStdString();
  SkinFixture() { ui::GetSkinSettings().ApplyStartup(kProgramColor, picturePath, 132, 131); }
  ~SkinFixture() override { ui::GetSkinSettings() = saved; }

  void WritePicture(int w, int h, QRgb color) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(color);
    // A failing ASSERT in a void helper only returns from the helper, and the calling test goes
    // on.
    ASSERT_TRUE(picture.save(QString::fromStdString(picturePath)));
  }
};

// When the window is at least the picture's size both ways, the picture is enlarged by the larger
// of the two factors and centred. Otherwise it is stretched to exactly the window.
TEST(PicturePlacement, TheWholeWindowIsCoveredSqueezedOrEnlargedInProportion) {
  struct Case {
    int cw, ch, pw, ph;
    platform::Rect expected;
  } cases[] = {
      {400, 300, 100, 50, {-100, 0, 500, 300}},  // larger both ways: enlarged to cover, centred
      {456, 267, 256, 256, {0, -94, 456, 362}},  // the selection list: wider than the picture
      {300, 256, 256, 256, {0, -22, 300, 278}},  // as high, wider
      {100, 50, 100, 50, {0, 0, 100, 50}},       // exactly the size
      {80, 500, 100, 50, {0, 0, 80, 500}},       // narrower but taller: squeezed to the window
      {500, 40, 100, 50, {0, 0, 500, 40}},       // lower but wider: squeezed too
      {60, 20, 100, 50, {0, 0, 60, 20}},         // smaller both ways
      {101, 49, 100, 50, {0, 0, 101, 49}},
  };
  // Example, 400x300 over 100x50: the factors are 4 and 6, so the picture becomes 600x300 at x =
  // (400 − 600) / 2 = −100. In the second case, (267 − 456) / 2 = −94.5 appears as −94.
  for (const Case& c : cases) {
    EXPECT_EQ(ui::PicturePlacement(c.cw, c.ch, c.pw, c.ph), c.expected) << c.cw << "x" << c.ch;
  }
}

// One owner-drawn button per caption prefix, with the letters in mixed case. It also has near
// misses: no prefix, an incomplete prefix, and push buttons whose captions carry a prefix.
res::DialogTemplate PrefixTemplate() {
  res::DialogTemplate t;
  t.id = 9200;
  t.cx = 200;
  t.cy = 160;
  using K = ControlKind;
  t.controls = {
      {10, K::kOwnerDrawButton, "<html>", 0, 5, 5, 90, 20},
      {11, K::kOwnerDrawButton, "<HTML><b>Gro\xDF</b>", 0, 100, 5, 90, 20},
      {12, K::kOwnerDrawButton, "<text><b> Ihre Bankverbindung", 0, 5, 30, 90, 14},
      {13, K::kOwnerDrawButton, "<Head>Kopf", 0, 100, 30, 90, 14},
      {14, K::kOwnerDrawButton, "<check>Immer", 0, 5, 50, 90, 14},
      {15, K::kOwnerDrawButton, "<field>Titel\nName:\nStadt:", 0, 100, 50, 90, 40},
      {16, K::kOwnerDrawButton, "<BUTTON>Weiter", 0, 5, 70, 90, 14},
      {17, K::kOwnerDrawButton, "Ohne Vorsilbe", 0, 5, 95, 90, 14},
      {18, K::kOwnerDrawButton, "<tex>", 0, 100, 95, 90, 14},
      {19, K::kPushButton, "<text>Kein Eigenbau", 0, 5, 115, 90, 14},
      {20, K::kPushButton, "&Suchen", 0, 100, 115, 40, 14},
      {1, K::kDefPushButton, "OK", 0, 145, 140, 50, 14},
  };
  return t;
}

TEST_F(SkinFixture, CaptionPrefixesTurnOwnerDrawnButtonsIntoSkinnedControls) {
  ui::CBgDlg dlg(PrefixTemplate());
  // Create with no parent builds the controls from the template, so the swaps can be checked
  // straight away.
  ASSERT_TRUE(dlg.Create(nullptr));
  const ui::SkinFamily& family = ui::GetSkinSettings().dialog;

  auto* empty = dynamic_cast<ui::CHtmlCtrl*>(dlg.GetDlgItem(10));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetWindowText(), "");
  EXPECT_TRUE(empty->GetAutoDelete());
  // Prefixes match in any letter case. Only the prefix is removed, and the markup after it is kept
  // as the control's text.
  auto* html = dynamic_cast<ui::CHtmlCtrl*>(dlg.GetDlgItem(11));
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->GetWindowText(), "<b>Gro\xDF</b>");

  // Everything after the prefix stays, including the next tag and the leading space. The label
  // takes the family colour as its background and black as its text colour.
  auto* label = dynamic_cast<ui::CLabelCtrl*>(dlg.GetDlgItem(12));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetWindowText(), "<b> Ihre Bankverbindung");  // the bold prefix is the label's
  EXPECT_EQ(label->GetBackgroundColor(), family.familyColor);
  EXPECT_EQ(label->GetTextColor(), Rgb(0, 0, 0));

  auto* head = dynamic_cast<ui::CLabelCtrl*>(dlg.GetDlgItem(13));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetWindowText(), "Kopf");
  // A heading gets a fixed background and white text, whatever the family colour is.
  EXPECT_EQ(head->GetBackgroundColor(), Rgb(0, 64, 164));
  EXPECT_EQ(head->GetTextColor(), Rgb(255, 255, 255));

  auto* check = dynamic_cast<ui::CNewCheckBox*>(dlg.GetDlgItem(14));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetWindowText(), "Immer");

  auto* field = dynamic_cast<ui::CFieldCtrl*>(dlg.GetDlgItem(15));
  ASSERT_NE(field, nullptr);
  // The first line after the prefix is taken as a title, and each further line as a row label,
  // which gives two rows here.
  EXPECT_EQ(field->GetRowCount(), 2);  // the caption was prepared after the prefix went
  EXPECT_EQ(field->GetLabel(0), "Name:");

  auto* button = dynamic_cast<ui::CNewButtonCtrl*>(dlg.GetDlgItem(16));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetWindowText(), "Weiter");

  // Left alone: no prefix, an almost-prefix, platform buttons whatever their caption.
  for (int id : {17, 18}) {
    // No recognised prefix, so the owner-drawn button is left as it was.
    EXPECT_EQ(dynamic_cast<ui::CLabelCtrl*>(dlg.GetDlgItem(id)), nullptr) << id;
    EXPECT_TRUE(platform::IsOwnerDrawButton(dlg.GetDlgItem(id))) << id;
  }
  EXPECT_EQ(dlg.GetDlgItemText(17), "Ohne Vorsilbe");
  // Push buttons stay QPushButtons, and a prefix in their caption is kept whole.
  for (int id : {19, 20, 1}) EXPECT_NE(qobject_cast<QPushButton*>(dlg.GetDlgItem(id)), nullptr) << id;
  EXPECT_EQ(dlg.GetDlgItemText(19), "<text>Kein Eigenbau");

  // Converted controls keep their number and their place in the dialog.
  EXPECT_EQ(platform::GetDlgCtrlID(button), 16);
  // The template rectangle in dialog units, with right = 5 + 90 and bottom = 70 + 14, mapped to
  // pixels.
  const platform::Rect r = dlg.MapDialogRect({5, 70, 95, 84});
  EXPECT_EQ(button->geometry(), QRect(r.left, r.top, r.Width(), r.Height()));
}

TEST_F(SkinFixture, SenderDialogShowsThePanelInPlaceOfControl7900) {
  WritePicture(20, 20, qRgb(0, 128, 0));
  // Built from dialog number 135. Its placeholder 7900 is hidden and the panel is drawn in its
  // place.
  ui::CBgDlg dlg(135);
  ASSERT_TRUE(dlg.Create(nullptr));
  ASSERT_NE(dlg.GetDlgItem(7900), nullptr);
  EXPECT_TRUE(dlg.GetDlgItem(7900)->isHidden());
  // The placeholder's rectangle, 205 by 258 dialog units at 7,7, mapped to pixels.
  const platform::Rect expected = dlg.MapDialogRect({7, 7, 7 + 205, 7 + 258});
  EXPECT_EQ(dlg.GetContentPanel(), expected);

  const QImage shot = dlg.grab().toImage();
  // Border black, inside the family colour where no control covers it, the outside the picture,
  // which covers the whole window.
  EXPECT_EQ(shot.pixel(expected.left, expected.top + 100), qRgb(0, 0, 0));
  // Right and bottom lie one past the last pixel, so right − 1 and bottom − 1 are the last border
  // pixels.
  EXPECT_EQ(shot.pixel(expected.right - 1, expected.bottom - 1), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(expected.left + 2, expected.bottom - 3), ToQRgb(kProgramColor));
  // The 20x20 green picture is enlarged to cover the window, so both window corners show green.
  EXPECT_EQ(shot.pixel(2, 2), qRgb(0, 128, 0));
  EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), qRgb(0, 128, 0));

  // The screenshot is saved only when the environment variable names a directory; the checks do
  // not depend on it.
  if (const char* out = std::getenv("BORVENDA_SCREENSHOT_DIR")) {
    shot.save(QDir(QString::fromLocal8Bit(out)).filePath("sender_dialog.png"));
  }
}

// A template with no controls, of the given size in dialog units.
res::DialogTemplate PlainTemplate(int id, int cx, int cy) {
  res::DialogTemplate t;
  t.id = id;
  t.cx = cx;
  t.cy = cy;
  return t;
}

TEST_F(SkinFixture, BackgroundPictureCoversTheWindowAndIsRetriedWhenMissing) {
  ui::CBgDlg dlg(PlainTemplate(9201, 200, 150));
  ASSERT_TRUE(dlg.Create(nullptr));
  const QRgb fill = ToQRgb(kProgramColor);
  const QRgb red = qRgb(200, 0, 0);
  const QRgb blue = qRgb(0, 0, 200);

  // No picture file yet: only the fill colour, no message.
  QImage shot = dlg.grab().toImage();
  EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), fill);

  // The file appears (left half red, right half blue): the next painting loads it, enlarged in
  // proportion until it covers the wider window, centred, so no corner is left bare.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(red);
  for (int y = 0; y < 30; ++y)
    for (int x = 20; x < 40; ++x) picture.setPixel(x, y, blue);
  ASSERT_TRUE(picture.save(QString::fromStdString(picturePath)));
  // The resize brings a new painting that loads the picture. 200x100 over 40x30 gives factors 5
  // and 3.33, so the picture becomes 200x150 at y = −25. The red/blue seam then falls at x = 100.
  dlg.resize(200, 100);
  shot = dlg.grab().toImage();
  EXPECT_EQ(shot.pixel(0, 0), red);
  EXPECT_EQ(shot.pixel(0, 99), red);
  // Sampled three pixels either side of the seam, away from where smoothing could blend the two
  // halves.
  EXPECT_EQ(shot.pixel(97, 50), red);
  EXPECT_EQ(shot.pixel(103, 50), blue);
  EXPECT_EQ(shot.pixel(199, 0), blue);
  EXPECT_EQ(shot.pixel(199, 99), blue);

  // Narrower than the picture but taller: squeezed over the whole window.
  dlg.resize(30, 150);
  // A width of 30 is narrower than 40 and a height of 150 is taller than 30, so the picture is
  // stretched to the window: the left edge is red, the right edge blue.
  shot = dlg.grab().toImage();
  EXPECT_EQ(shot.pixel(0, 0), red);
  EXPECT_EQ(shot.pixel(29, 149), blue);
}

TEST_F(SkinFixture, ChildDialogPanelFollowsItsPlaceholder) {
  res::DialogTemplate t = PlainTemplate(9202, 200, 100);
  t.child = true;
  t.controls = {{7900, ControlKind::kStaticFrame, "", 0, 10, 10, 100, 50}};
  // Registered under its number so that CreateView can find it.
  res::RegisterDialogTemplate(t);
  // With no picture, the child dialog's own white fill shows outside the panel.
  ui::GetSkinSettings().childDialog.backgroundPicture.clear();
  QWidget frame;
  frame.show();
  // Not deleted by the test; it ends with DestroyView.
  auto* view = new ui::CBgChildDlg;
  ASSERT_TRUE(view->CreateView(9202, 0, &frame));
  EXPECT_TRUE(view->GetDlgItem(7900)->isHidden());

  const QRect original = view->GetDlgItem(7900)->geometry();
  // Painted once before the resize: what was painted then must not stay.
  EXPECT_EQ(view->grab().toImage().pixel(original.left(), original.top() + 5), qRgb(0, 0, 0));
  // Doubling the width doubles the placeholder's width. The panel must then be drawn at the new
  // rectangle, not at the one painted before.
  view->resize(view->width() * 2, view->height());
  const QRect panel = view->GetDlgItem(7900)->geometry();
  EXPECT_EQ(panel.width(), original.width() * 2);
  const QImage shot = view->grab().toImage();
  EXPECT_EQ(shot.pixel(panel.left(), panel.top() + 5), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(panel.right(), panel.top() + 5), qRgb(0, 0, 0));
  EXPECT_EQ(shot.pixel(panel.left() + 3, panel.top() + 3), ToQRgb(kProgramColor));
  // Outside the panel the child dialog keeps its white fill.
  EXPECT_EQ(shot.pixel(panel.right() + 5, panel.top() + 5), qRgb(255, 255, 255));
  // A new family colour shows at the next painting.
  ui::GetSkinSettings().childDialog.familyColor = platform::Rgb(0, 128, 0);
  // The colour is read at painting time, so the change shows without recreating the view.
  EXPECT_EQ(view->grab().toImage().pixel(panel.left() + 3, panel.top() + 3), qRgb(0, 128, 0));
  EXPECT_TRUE(view->DestroyView());
}

TEST_F(SkinFixture, SheetTakesTheSkinnedTabRowAndPagesConvertTheirOwnButtons) {
  res::DialogTemplate pageTemplate = PlainTemplate(9203, 198, 170);
  pageTemplate.caption = "Optionen";
  pageTemplate.controls = {{1005, ControlKind::kOwnerDrawButton,
                            "<text>\xDC"
                            "berweisungsgeb\xFChr:",
                            0, 14, 55, 77, 14},
                           {7900, ControlKind::kStaticFrame, "", 0, 7, 7, 184, 150}};
  // The page is declared before the sheet, so it is destroyed after it.
  ui::CBgPropertyPage page(pageTemplate);
  ui::CBgPropertySheet sheet("Programmoptionen");
  sheet.AddPage(&page);
  bool checked = false;
  QTimer::singleShot(0, &sheet, [&] {
    // The skinned sheet puts a CBgTabCtrl at the standard tab-control number.
    auto* tabs = dynamic_cast<ui::CBgTabCtrl*>(sheet.GetDlgItem(platform::kSheetTabControlId));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Optionen"));
    EXPECT_EQ(ui::GetSkinSettings().tabColor, ui::GetSkinSettings().sheet.familyColor);
    auto* label = dynamic_cast<ui::CLabelCtrl*>(page.GetDlgItem(1005));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetWindowText(),
              "\xDC"
              "berweisungsgeb\xFChr:");
    // The page's own 7900 placeholder gives it a content panel of nonzero width.
    EXPECT_FALSE(page.GetContentPanel().Width() == 0);
    checked = true;
    if (const char* out = std::getenv("BORVENDA_SCREENSHOT_DIR")) {
      sheet.grab().save(QDir(QString::fromLocal8Bit(out)).filePath("options_sheet.png"));
    }
    QTest::mouseClick(sheet.GetDlgItem(platform::kDialogCancel), Qt::LeftButton);
  });
  EXPECT_EQ(sheet.DoModal(), platform::kDialogCancel);
  // Stays false if the lambda never ran or stopped at a failed ASSERT, which returns only from the
  // lambda.
  EXPECT_TRUE(checked);
}

}  // namespace
