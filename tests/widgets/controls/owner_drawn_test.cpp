/*
 * Checks the owner-drawn controls by rendering them offscreen and reading pixels, and checks the
 * sort list by drawing it into a gallery picture. Shot grabs a widget as RGB32. InkBox, together
 * with a colour test such as IsDark, finds the rectangle covered by matching pixels, which locates
 * the drawn text and shapes. A CommandRecorder parent collects the commands that controls post to
 * it, and the tests flush posted events before reading them. Several tests change the global skin
 * settings (check-mark bitmap number, tab colour) and set them back, because every control reads
 * those shared values when it draws.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <string>
#include <vector>

#include "platform/widgets/message_box.h"
#include "tests/widgets/controls/pixels.h"
#include "tests/widgets/platform/command_recorder.h"
#include "ui/controls/bg_tab_ctrl.h"
#include "ui/controls/field_ctrl.h"
#include "ui/controls/label_ctrl.h"
#include "ui/controls/new_button_ctrl.h"
#include "ui/controls/new_check_box.h"
#include "ui/controls/sort_list_ctrl.h"
#include "ui/skin_settings.h"

namespace {

using platform::Rgb;

// Converting to RGB32 makes pixelColor comparisons with opaque QColor values independent of the
// grab's own format.
QImage Shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Only the lower-case prefixes are recognised, and only bold before alignment. "<b><r>" gives bold
// and right alignment, while "<c><b>" takes the centring and leaves "<b>" in the text. Text after
// the prefixes, including a leading space, is kept as it is. "<b>" alone yields bold with empty
// text.
TEST(LabelCtrl, PrefixesOnlyInTheirOrderAndLetterCase) {
  struct Case {
    const char* caption;
    bool bold;
    unsigned align;
    const char* text;
  };
  const Case cases[] = {
      {"<b> Absender und Bankverbindung", true, platform::dt::kLeft, " Absender und Bankverbindung"},
      {"Name:", false, platform::dt::kLeft, "Name:"},
      {"<B>Name", false, platform::dt::kLeft, "<B>Name"},
      {"<C>Name", false, platform::dt::kLeft, "<C>Name"},
      {"<b><r>Summe", true, platform::dt::kRight, "Summe"},
      {"<c><b>Mitte", false, platform::dt::kCenter, "<b>Mitte"},
      {"<b>", true, platform::dt::kLeft, ""},
  };
  for (const Case& c : cases) {
    const ui::LabelCaption parsed = ui::ParseLabelCaption(c.caption);
    EXPECT_EQ(parsed.bold, c.bold) << c.caption;
    EXPECT_EQ(parsed.align, c.align) << c.caption;
    EXPECT_EQ(parsed.text, c.text) << c.caption;
  }
}

// In a 240 by 40 label, a caption that fits is centred on y 20 (within 4 pixels) and starts within
// 8 pixels of the left edge. Right-aligned, it ends past x 225.
TEST(LabelCtrl, FittingTextIsCentredVerticallyTooWideTextStartsTopLeft) {
  ui::CLabelCtrl label;
  label.resize(240, 40);
  label.SetBackgroundColor(Rgb(255, 240, 192));

  label.SetWindowText("Name:");
  QImage img = Shot(label);
  EXPECT_EQ(img.pixelColor(1, 1), QColor(255, 240, 192));
  const QRect fits = InkBox(img, IsDark);
  ASSERT_FALSE(fits.isEmpty());
  EXPECT_NEAR(fits.center().y(), 20, 4);
  EXPECT_LT(fits.left(), 8);

  label.SetWindowText("<r>Name:");
  const QRect right = InkBox(Shot(label), IsDark);
  EXPECT_GT(right.right(), 225);

  // Too wide for 240 pixels: neither right-aligned nor centred vertically, and clipped.
  label.SetWindowText("<r>Eine Bezeichnung, die viel zu lang ist f\xFCr dieses schmale Feld der Maske");
  const QRect wide = InkBox(Shot(label), IsDark);
  ASSERT_FALSE(wide.isEmpty());
  EXPECT_LT(wide.left(), 8);
  // Top-aligned text starts more than 5 pixels above where the vertically centred caption started.
  EXPECT_LT(wide.top(), fits.top() - 5);
  EXPECT_GE(wide.right(), 230);  // runs to the edge
}

// SetWindowText parses the "<b>" prefix before the colours are set. The black background at the
// corner and the presence of white text pixels show that the later colours are used.
TEST(LabelCtrl, HeadingColoursSetAfterConversionAreUsed) {
  ui::CLabelCtrl heading;
  heading.resize(200, 20);
  heading.SetWindowText("<b> Ihre Bankverbindung");
  heading.SetBackgroundColor(Rgb(0, 0, 0));
  heading.SetTextColor(Rgb(255, 255, 255));
  const QImage img = Shot(heading);
  EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_FALSE(InkBox(img, [](QColor c) { return c == QColor(255, 255, 255); }).isEmpty());
}

// SetUp and TearDown both set the bitmap number to 131, because one test sets the global to 0.
// TearDown also removes the message-box hook, which captures a vector local to that test.
class CheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::GetSkinSettings().checkMarkBitmapId = 131; }
  void TearDown() override {
    ui::GetSkinSettings().checkMarkBitmapId = 131;
    platform::SetMessageBoxHookForTesting(nullptr);
  }
};

// The click at (6, 6) lands in the box. The tick changes at once, but the command reaches the
// parent only after its posted events are flushed: id 1050, code 0, not marked as coming from a
// control. A second click clears the tick and posts a second command.
TEST_F(CheckBoxTest, ClickTogglesTheTickAndPostsOneCommandWithoutControl) {
  CommandRecorder parent;
  auto* box = new ui::CNewCheckBox(&parent, 1050);
  box->SetWindowText("Immer drucken");
  box->setGeometry(0, 0, 150, 16);
  parent.show();

  // Pixel (3, 5) belongs to the tick of the second picture.
  EXPECT_FALSE(IsDark(Shot(*box).pixelColor(3, 5)));
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 6));
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_TRUE(parent.commands.empty());  // posted, not sent
  QCoreApplication::sendPostedEvents(&parent);
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].id, 1050);
  EXPECT_EQ(parent.commands[0].code, 0);
  EXPECT_FALSE(parent.commands[0].fromControl);
  const QImage ticked = Shot(*box);
  EXPECT_TRUE(IsDark(ticked.pixelColor(3, 5)));
  EXPECT_EQ(ticked.pixelColor(0, 0), QColor(0, 0, 0));                                // outer frame
  EXPECT_EQ(ticked.pixelColor(6, 11), QColor(192, 192, 192));                         // light edge of the sunken box
  EXPECT_FALSE(InkBox(ticked, IsDark).intersected(QRect(20, 0, 130, 16)).isEmpty());  // text at x 20

  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 6));
  QCoreApplication::sendPostedEvents(&parent);
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_EQ(parent.commands.size(), 2u);
  EXPECT_FALSE(IsDark(Shot(*box).pixelColor(3, 5)));
}

// Both event queues are flushed before counting, so a message raised after the render call returns
// is counted too. With bitmap number 0, exactly one message appears, nothing dark is drawn into
// the white image, and no images are loaded.
TEST_F(CheckBoxTest, WithoutBitmapNumberItComplainsAndDrawsNoBox) {
  std::vector<std::string> shown;
  platform::SetMessageBoxHookForTesting([&](std::string_view text, unsigned) {
    shown.emplace_back(text);
    return platform::kIdOk;
  });
  ui::GetSkinSettings().checkMarkBitmapId = 0;
  ui::CNewCheckBox box;
  box.resize(100, 16);
  box.setAttribute(Qt::WA_OpaquePaintEvent, false);
  QImage img(100, 16, QImage::Format_RGB32);
  img.fill(Qt::white);
  box.render(&img);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "CNewCheckCtrl::DrawItem() - IDB_CHECKED not set");
  EXPECT_TRUE(InkBox(img, IsDark).isEmpty());
  EXPECT_EQ(box.GetImageCount(), 0);
}

TEST(NewButtonCtrl, PressedMovesTheTextDisabledGreysIt) {
  CommandRecorder parent;
  auto* button = new ui::CNewButtonCtrl(&parent, 1060);
  button->SetWindowText("Drucken");
  button->setGeometry(0, 0, 90, 26);
  parent.show();
  // The rectangle leaves a 3-pixel border: 3 + 84 + 3 = 90 wide and 3 + 20 + 3 = 26 high. InkBox
  // therefore sees only the caption, not the dark frame.
  const QRect inner(3, 3, 84, 20);
  auto textBox = [&](const QImage& img) { return InkBox(img.copy(inner), IsDark); };

  const QImage up = Shot(*button);
  EXPECT_EQ(up.pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(up.pixelColor(2, 2), QColor(255, 255, 255));
  const QRect upText = textBox(up);
  ASSERT_FALSE(upText.isEmpty());

  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  // The grab is taken between press and release, so it shows the pressed state.
  const QImage down = Shot(*button);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  const QRect downText = textBox(down);
  // The rectangle loses two pixels at the left and top and none at the right and bottom, so the
  // centred text moves by one pixel each way.
  EXPECT_EQ(downText.topLeft() - upText.topLeft(), QPoint(1, 1));
  EXPECT_EQ(downText.size(), upText.size());
  // In the pressed state, the left edge (1, 12) and the top edge (40, 1) are drawn in the
  // palette's dark colour.
  const QColor shadow = button->palette().color(QPalette::Active, QPalette::Dark);
  EXPECT_EQ(down.pixel(1, 12), shadow.rgb());
  EXPECT_EQ(down.pixel(40, 1), shadow.rgb());
  EXPECT_EQ(parent.commands.size(), 1u);

  // Disabled, the caption has no dark pixels, but grey (192, 192, 192) pixels remain inside the
  // border.
  button->setEnabled(false);
  const QImage off = Shot(*button);
  EXPECT_TRUE(textBox(off).isEmpty());  // no dark text pixel
  EXPECT_FALSE(InkBox(off.copy(inner), [](QColor c) { return c == QColor(192, 192, 192); }).isEmpty());
}

// Normally the caption's first line is a title drawn as a bar, and row 0 starts at 2 × gap + row
// height. With "NO" as the first line, there is no title and row 0 starts at one gap. A trailing
// "<b>" is also removed from "Ort", and only a leading one makes the row bold.
TEST(FieldCtrl, TitleLineNoRemovesTheTitleBar) {
  const QColor titleColour(65, 72, 82);
  ui::CFieldCtrl withTitle;
  withTitle.resize(300, 120);
  withTitle.SetWindowText("Adresse\nName\n<b>Ort");
  withTitle.PrepareCaption();
  const QImage titled = Shot(withTitle);
  EXPECT_TRUE(withTitle.GetShowTitle());
  EXPECT_EQ(titled.pixelColor(150, 3), titleColour);
  EXPECT_EQ(withTitle.RowBand(0).first, 2 * withTitle.GetGap() + withTitle.GetRowHeight());

  ui::CFieldCtrl field;
  field.resize(300, 120);
  field.SetWindowText("NO\nName\n<b>Ort<b>");
  field.PrepareCaption();
  const QImage img = Shot(field);
  EXPECT_FALSE(field.GetShowTitle());
  ASSERT_EQ(field.GetRowCount(), 2);
  EXPECT_EQ(field.GetLabel(1), "Ort");
  EXPECT_FALSE(field.GetBold(0));
  EXPECT_TRUE(field.GetBold(1));
  EXPECT_EQ(field.RowBand(0).first, field.GetGap());
  EXPECT_NE(img.pixelColor(150, 3), titleColour);
  // No pixel has the title colour, so InkBox returns an empty QRect.
  EXPECT_EQ(InkBox(img, [&](QColor c) { return c == titleColour; }), QRect());
  // The value box of row 0 is outlined at the top of its band.
  const int x = field.GetLabelWidth() + 10;
  EXPECT_EQ(img.pixelColor(x, field.RowBand(0).first), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(x, field.RowBand(0).first + 2), QColor(255, 255, 255));
  // Roomy: 12 points fit, but the rows are drawn at 10 points at most.
  EXPECT_EQ(field.GetFontSize(), 100);
}

// At 40 pixels high, six rows do not fit even at 8 points, and the size stays at 80. At 200 pixels
// high, a click in row 2's value area sets the clicked row to 2. A click at half the label width
// finds no row and gives -1.
TEST(FieldCtrl, FontShrinksToEightPointsAndClicksFindTheRow) {
  CommandRecorder parent;
  auto* field = new ui::CFieldCtrl(&parent, 1070);
  field->setGeometry(0, 0, 300, 40);
  field->SetWindowText("Titel\nA\nB\nC\nD\nE\nF");
  field->PrepareCaption();
  parent.show();
  // The grab forces a paint. Font size and row bands are read only after a paint, here and again
  // after the resize.
  Shot(*field);
  EXPECT_EQ(field->GetFontSize(), 80);  // does not fit even at 8 points: stays there

  field->setGeometry(0, 0, 300, 200);
  Shot(*field);
  const auto [top, bottom] = field->RowBand(2);
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->GetLabelWidth() + 20, (top + bottom) / 2));
  EXPECT_EQ(field->GetClickedRow(), 2);
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->GetLabelWidth() / 2, (top + bottom) / 2));
  EXPECT_EQ(field->GetClickedRow(), -1);
}

// The tab bar is 2 pixels taller than a tab. ItemRect's bottom is one past a tab's QRect bottom,
// plus 2 for the selected tab, so the selected tab merges into the strip below. The blue parent
// shows wherever the bar paints nothing.
TEST(BgTabCtrl, SelectedTabReachesTwoPixelsIntoThePage) {
  ui::GetSkinSettings().tabColor = Rgb(255, 240, 192);
  QWidget parent;
  parent.setAutoFillBackground(true);
  QPalette p;
  p.setColor(QPalette::Window, QColor(0, 0, 255));
  parent.setPalette(p);
  auto* tabs = new ui::CBgTabCtrl(&parent);
  tabs->addTab("Drucker");
  tabs->addTab("Absender");
  tabs->addTab("Allgemein");
  tabs->setCurrentIndex(1);
  tabs->resize(380, tabs->sizeHint().height());
  parent.resize(400, 100);
  parent.show();

  const QRect t0 = tabs->tabRect(0), t1 = tabs->tabRect(1);
  EXPECT_EQ(tabs->height(), t0.height() + 2);
  EXPECT_EQ(tabs->ItemRect(0).bottom, t0.bottom() + 1);
  EXPECT_EQ(tabs->ItemRect(1).bottom, t1.bottom() + 1 + 2);

  const QImage img = parent.grab(tabs->geometry()).toImage();
  const QColor tab(255, 240, 192);
  // The strip below the tabs and the selected tab: one colour, no line between them.
  for (int y = t1.top() + 1; y < tabs->height(); ++y) EXPECT_EQ(img.pixelColor(t1.left() + 2, y), tab) << y;
  // Its outline sets it off; the other tabs are darker.
  EXPECT_EQ(img.pixelColor(t1.left() + 2, t1.top()), QColor(0, 0, 0));
  EXPECT_NE(img.pixelColor(t0.left() + 4, t0.center().y()), tab);
  // Right of the last tab the row is not painted: the window shows through.
  EXPECT_EQ(img.pixelColor(tabs->tabRect(2).right() + 5, 2), QColor(0, 0, 255));
  // The tab colour is global, so it is set back here to keep this test's colour out of later
  // tests.
  ui::GetSkinSettings().tabColor = Rgb(192, 192, 192);
}

// Renders the controls side by side into controls_gallery.png (in the test's working folder)
// to be looked at; checks that each control drew into its place.
TEST(Gallery, AllControlsDrawIntoTheirPlaces) {
  // This test is outside the CheckBoxTest fixture, so it sets the check-mark bitmap number itself
  // before building the check box.
  ui::GetSkinSettings().checkMarkBitmapId = 131;
  QWidget panel;
  panel.resize(420, 380);
  panel.setAutoFillBackground(true);
  QPalette p;
  p.setColor(QPalette::Window, QColor(255, 240, 192));
  panel.setPalette(p);
  auto* head = new ui::CLabelCtrl(&panel);
  head->setGeometry(10, 10, 400, 20);
  head->SetWindowText("<b> Absender und Bankverbindung");
  head->SetBackgroundColor(Rgb(0, 0, 0));
  head->SetTextColor(Rgb(255, 255, 255));
  auto* label = new ui::CLabelCtrl(&panel);
  label->setGeometry(10, 36, 120, 20);
  label->SetWindowText("Name:");
  label->SetBackgroundColor(Rgb(255, 240, 192));
  auto* centred = new ui::CLabelCtrl(&panel);
  centred->setGeometry(140, 36, 270, 20);
  centred->SetWindowText("<c>zentriert");
  auto* check = new ui::CNewCheckBox(&panel);
  check->setGeometry(10, 62, 180, 16);
  check->SetWindowText("Immer drucken");
  check->SetCheck(1);
  auto* button = new ui::CNewButtonCtrl(&panel);
  button->setGeometry(200, 60, 90, 24);
  button->SetWindowText("&Drucken");
  auto* disabled = new ui::CNewButtonCtrl(&panel);
  disabled->setGeometry(300, 60, 90, 24);
  disabled->SetWindowText("Gesperrt");
  disabled->setEnabled(false);
  auto* field = new ui::CFieldCtrl(&panel);
  field->setGeometry(10, 92, 280, 120);
  field->SetWindowText("Sendung\nEmpf\xE4nger\n<b>Betrag\nDatum");
  field->PrepareCaption();
  field->SetValue(0, "Erika Mustermann");
  field->SetValue(1, "12,50 EUR");
  field->SetValue(2, "15.12.2026");
  auto* tabs = new ui::CBgTabCtrl(&panel);
  tabs->addTab("Drucker");
  tabs->addTab("Absender");
  tabs->setCurrentIndex(0);
  tabs->setGeometry(10, 224, 300, tabs->sizeHint().height());
  auto* list = new ui::CSortListCtrl(&panel);
  list->setGeometry(10, 260, 400, 110);
  list->SetPictureStrip(130, 16);
  list->SetColumnCount(4);
  list->LoadColumnTitles(1040);
  const char* rows[][4] = {{"Firma Zander GmbH", "", "Hauptstr. 1", "10115 Berlin"},
                           {"Frau", "\xC4nne M\xFCller", "Gartenweg 7", "50667 K\xF6ln"},
                           {"Herrn", "Paul Becker", "Am Markt 3", "89073 Ulm"}};
  for (const auto& r : rows) {
    const int row = list->AppendRow(r[0], 3);
    for (int c = 1; c < 4; ++c) list->SetCellText(row, c, r[c]);
  }
  list->SetItemSelected(1, true);
  panel.show();
  // Columns are sized and the rows sorted after the panel is shown, just before the grab.
  list->AutoSizeColumns(-1);
  list->SortByColumn(0);

  const QImage img = panel.grab().toImage();
  img.save("controls_gallery.png");
  // Each check hits one control's known spot: inside the black heading, the black outer corners of
  // the check box and the button at their origins, and the field's title bar 3 pixels below its
  // top.
  EXPECT_EQ(img.pixelColor(12, 12), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(10, 62), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(200, 60), QColor(0, 0, 0));
  EXPECT_EQ(img.pixelColor(100, 95), QColor(65, 72, 82));
}

}  // namespace
