/*
 * Tests CResizeDlg child views. Each view keeps a resize entry with the template rectangle of
 * every numbered control, and of itself, and lays the controls out again from those entries on
 * each resize. ViewFixture registers template 9100 and creates the view in a shown 800x600 frame
 * with menu number 128. At the end it destroys the view only if the QPointer still holds it, since
 * a test may already have destroyed it. Other tests cover owner-drawn buttons that become panels,
 * the unit and date exchanges, CPanelCtrl painting, and the limit on entries.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QTest>

#include "../platform_widgets/message_box_answers.h"
#include "platform/canvas.h"
#include "platform/widgets/edit.h"
#include "ui/skin/ddx.h"
#include "ui/skin/resize_dlg.h"

namespace {

using res::ControlKind;
using ui::CPanelCtrl;
using ui::CResizeDlg;
using ui::ResizeEntry;

constexpr int kViewTemplate = 9100;

void RegisterViewTemplate() {
  res::DialogTemplate t;
  t.id = kViewTemplate;
  t.cx = 200;
  t.cy = 100;
  t.child = true;
  // An edit and a combo box for the scaling rules, and owner-drawn buttons captioned TEXT, text
  // and texts for the panel conversion. It also has a date edit and a number-with-unit edit.
  t.controls = {
      {1014, ControlKind::kEdit, "", res::style::kBorder, 10, 10, 80, 12},
      {1030, ControlKind::kComboBox, "", 0, 100, 10, 60, 60},
      {1001, ControlKind::kOwnerDrawButton, "", 0, 10, 30, 40, 40},
      {1050, ControlKind::kOwnerDrawButton, "TEXT", 0, 100, 40, 60, 14},
      {1051, ControlKind::kOwnerDrawButton, "text", 0, 100, 60, 60, 14},
      {1052, ControlKind::kOwnerDrawButton, "texts", 0, 100, 80, 60, 14},
      {1019, ControlKind::kEdit, "", res::style::kBorder, 10, 80, 80, 12},
      {1022, ControlKind::kEdit, "", res::style::kBorder, 10, 90, 40, 8},
  };
  res::RegisterDialogTemplate(t);
}

class View : public CResizeDlg {
 public:
  void DoDataExchange(platform::DataExchange& dx) override {
    // The date test expects exchangedOffset to stay false after a refused date, so a refused field
    // must end the exchange before the next line runs.
    DDX_DateField(dx, 1019, date);
    DDX_IntWithUnit(dx, 1022, offset, "mm");
    exchangedOffset = true;
  }
  CDate date;
  int32_t offset = 5;
  bool exchangedOffset = false;
};

struct ViewFixture : ::testing::Test {
  QWidget frame;
  // The QPointer turns null when DestroyView deletes the view, and the destructor relies on that.
  QPointer<View> view = new View;
  ViewFixture() {
    RegisterViewTemplate();
    frame.resize(800, 600);
    frame.show();
    EXPECT_TRUE(view->CreateView(kViewTemplate, 128, &frame));
  }
  ~ViewFixture() override {
    if (view) view->DestroyView();
  }
  // The recorded template rectangle, turned into a QRect so it can be compared with current
  // geometry.
  QRect Reference(int id) {
    ResizeEntry e;
    EXPECT_TRUE(view->GetResizeEntry(id, e)) << id;
    return QRect(e.left, e.top, e.right - e.left, e.bottom - e.top);
  }
  QRect At(int id) { return view->GetDlgItem(id)->geometry(); }
};

TEST_F(ViewFixture, DoublingTheWidthScalesPositionsAndWidthsButKeepsFixedHeightsAndSizes) {
  EXPECT_EQ(view->GetMenuId(), 128);
  EXPECT_EQ(view->parentWidget(), &frame);
  // Nine entries: the view itself plus the eight numbered controls.
  EXPECT_EQ(view->GetEntryCount(), 9);
  ResizeEntry self;
  ASSERT_TRUE(view->GetResizeEntry(kViewTemplate, self));
  // The view's own entry holds its width and height as right and bottom from 0,0, which is why
  // those fields are used as the QRect size.
  EXPECT_EQ(QRect(self.left, self.top, self.right, self.bottom), QRect(0, 0, view->width(), view->height()));

  ResizeEntry preview;
  ASSERT_TRUE(view->GetResizeEntry(1001, preview));
  // With keepSize set, 1001 still moves with the scale but keeps its width and height.
  preview.keepSize = true;
  ASSERT_TRUE(view->SetResizeEntry(1001, preview));
  // For an unknown control number, both setting and getting return false.
  EXPECT_FALSE(view->SetResizeEntry(4711, preview));
  ResizeEntry none;
  EXPECT_FALSE(view->GetResizeEntry(4711, none));

  const QRect edit = Reference(1014), combo = Reference(1030), fixed = Reference(1001);
  // Only the width doubles: x and width double, while y and height keep a vertical factor of 1.
  view->resize(view->width() * 2, view->height());
  EXPECT_EQ(At(1014), QRect(edit.x() * 2, edit.y(), edit.width() * 2, edit.height()));
  EXPECT_EQ(At(1030), QRect(combo.x() * 2, combo.y(), combo.width() * 2, combo.height()));
  EXPECT_EQ(At(1001), QRect(fixed.x() * 2, fixed.y(), fixed.width(), fixed.height()));

  // Both directions: a combo box keeps its height, everything else follows.
  const QSize original = QSize(self.right, self.bottom);
  // Width times 1.5 and height times 2: the combo box keeps its height, the edit's height doubles,
  // and its y is scaled and cut to an int.
  view->resize(original.width() * 3 / 2, original.height() * 2);
  EXPECT_EQ(At(1030).height(), combo.height());
  EXPECT_EQ(At(1014).height(), edit.height() * 2);
  EXPECT_EQ(At(1014).y(), static_cast<int>(edit.y() * (original.height() * 2.0 / original.height())));

  // A minimised frame leaves the view without height: nothing moves; restoring lays out from the
  // reference rectangles again, without accumulated rounding.
  const QRect before = At(1014);
  view->resize(view->width(), 0);
  EXPECT_EQ(At(1014), before);
  view->resize(original);
  EXPECT_EQ(At(1014), edit);
  EXPECT_EQ(At(1030), combo);
}

TEST_F(ViewFixture, OwnerDrawnButtonsCaptionedTextBecomePanels) {
  for (int id : {1050, 1051}) {
    auto* panel = dynamic_cast<CPanelCtrl*>(view->GetDlgItem(id));
    ASSERT_NE(panel, nullptr) << id;
    EXPECT_EQ(panel->GetWindowText(), "");
    EXPECT_TRUE(panel->GetAutoDelete());
    ResizeEntry e;
    ASSERT_TRUE(view->GetResizeEntry(id, e));
    EXPECT_TRUE(e.customButton);
  }
  EXPECT_EQ(dynamic_cast<CPanelCtrl*>(view->GetDlgItem(1052)), nullptr);
  EXPECT_EQ(view->GetDlgItemText(1052), "texts");
  ResizeEntry e;
  ASSERT_TRUE(view->GetResizeEntry(1052, e));
  EXPECT_FALSE(e.customButton);
}

TEST_F(ViewFixture, EnterAndEscapeNeverCloseTheView) {
  view->GetDlgItem(1014)->setFocus();
  QTest::keyClick(view->GetDlgItem(1014), Qt::Key_Escape);
  QTest::keyClick(view->GetDlgItem(1014), Qt::Key_Return);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(view->IsWindowCreated());
}

TEST_F(ViewFixture, DestroyViewDeletesOnlyAViewThatHasAWindow) {
  QPointer<View> unopened = new View;
  // A view that was never created has no window, so DestroyView refuses and leaves the object
  // alive; the test deletes it itself.
  EXPECT_FALSE(unopened->DestroyView());
  EXPECT_FALSE(unopened.isNull());
  delete unopened.data();

  EXPECT_TRUE(view->DestroyView());
  // The created view is deleted by DestroyView, and the null QPointer lets the fixture destructor
  // skip it.
  EXPECT_TRUE(view.isNull());
}

TEST_F(ViewFixture, IntWithUnitShowsTheUnitAndReadsTheNumberInFront) {
  // Creating the view already wrote the initial offset of 5 into the edit, followed by its unit.
  EXPECT_EQ(view->GetDlgItemText(1022), "5 mm");
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"5 mm", 5}, {"-3 mm", -3}, {"12", 12}, {"", 0}, {"mm", 0}, {"  7mm", 7}};
  for (const Case& c : cases) {
    view->SetDlgItemText(1022, c.text);
    ASSERT_TRUE(view->UpdateData(true)) << c.text;
    EXPECT_EQ(view->offset, c.value) << c.text;
  }
  view->offset = -3;
  view->UpdateData(false);
  EXPECT_EQ(view->GetDlgItemText(1022), "-3 mm");
}

TEST_F(ViewFixture, DateFieldTakesEmptyAsNoDateAndRefusesWhatIsNoDate) {
  MessageBoxAnswers boxes;
  // Day, month and year are accepted without leading zeros. Writing the date back pads the day and
  // month to two digits.
  view->SetDlgItemText(1019, "7.1.2009");
  ASSERT_TRUE(view->UpdateData(true));
  EXPECT_TRUE(view->date.Equals(CDate(7, 1, 2009)));
  view->UpdateData(false);
  EXPECT_EQ(view->GetDlgItemText(1019), "07.01.2009");

  view->SetDlgItemText(1019, "");
  ASSERT_TRUE(view->UpdateData(true));
  EXPECT_TRUE(view->date.IsEmpty());
  EXPECT_TRUE(boxes.shown.empty());

  view->date = CDate(1, 2, 2003);
  // Day 32 and month 13 are refused with one box. The old date is kept and the exchange stops at
  // this field.
  view->SetDlgItemText(1019, "32.13.2009");
  view->exchangedOffset = false;
  boxes.SetNextAnswer(platform::kIdOk);
  EXPECT_FALSE(view->UpdateData(true));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Bitte geben Sie ein g\xFCltiges Datum ein.");
  EXPECT_TRUE(view->date.Equals(CDate(1, 2, 2003)));
  EXPECT_FALSE(view->exchangedOffset);
  // Focus is put back into the refused field.
  EXPECT_EQ(view->GetDlgItem(1019), view->focusWidget());
}

}  // namespace

namespace {

QImage RenderPanel(ui::CPanelCtrl& panel) {
  QImage image(panel.size(), QImage::Format_RGB32);
  // Filled with a colour that no check expects, then painted through the platform Canvas as the
  // panel would paint itself.
  image.fill(qRgb(1, 2, 3));
  platform::Canvas canvas(image);
  panel.RenderTo(canvas);
  return image;
}

// Counts pixels with a grey value below 100 inside the rectangle, edges included. Caption text is
// the only dark thing expected there.
int CountDark(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  return dark;
}

TEST(PanelCtrl, SunkenEdgeAroundTheCaptionOrFlatOnTheButtonFace) {
  ui::CPanelCtrl panel;
  panel.resize(100, 30);
  panel.backgroundColor = platform::Rgb(255, 255, 224);
  QImage image = RenderPanel(panel);
  // Sunken edge: grey outside and black inside on the left and top, light grey inside on the right
  // and bottom.
  EXPECT_EQ(image.pixel(0, 10), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(10, 0), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(1, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 1), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(98, 10), qRgb(192, 192, 192));
  EXPECT_EQ(image.pixel(10, 28), qRgb(192, 192, 192));
  EXPECT_EQ(image.pixel(99, 10), qRgb(255, 255, 255));  // the outer right and bottom keep the outline
  EXPECT_EQ(image.pixel(10, 29), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(50, 15), qRgb(255, 255, 224));
  const QRect inside(5, 3, 90, 24);
  EXPECT_EQ(CountDark(image, inside), 0);  // empty caption: nothing drawn inside

  panel.SetWindowText("Hallo");
  image = RenderPanel(panel);
  EXPECT_GT(CountDark(image, inside), 10);

  // Flat mode paints the edge in the palette's button face colour, and the caption is still drawn.
  panel.flat = true;
  image = RenderPanel(panel);
  const QRgb face = panel.palette().color(QPalette::Button).rgb();
  EXPECT_EQ(image.pixel(0, 10), face);
  EXPECT_EQ(image.pixel(1, 10), face);
  EXPECT_GT(CountDark(image, inside), 10);
}

}  // namespace

namespace {

// The view's own entry plus controls 2000 to 2198 fill the kMaxEntries table. The 50 later
// controls get no entry and are never moved.
TEST(ResizeTable, ControlsPastTheTableKeepTheirPlace) {
  res::DialogTemplate t;
  t.id = 9101;
  t.cx = 400;
  t.cy = 300;
  t.child = true;
  // 250 numbered controls and one without a number, which takes no entry.
  t.controls.push_back({0, ControlKind::kStaticText, "", 0, 0, 0, 10, 8});
  for (int i = 0; i < 250; ++i) {
    // Ten rows of 25, spaced 15 apart across and 20 apart down.
    t.controls.push_back({2000 + i, ControlKind::kStaticText, "", 0, (i % 25) * 15, (i / 25) * 20, 12, 8});
  }
  res::RegisterDialogTemplate(t);
  QWidget frame;
  frame.show();
  QPointer<CResizeDlg> view = new CResizeDlg;
  ASSERT_TRUE(view->CreateView(9101, 0, &frame));
  EXPECT_EQ(view->GetEntryCount(), CResizeDlg::kMaxEntries);
  ResizeEntry e;
  EXPECT_TRUE(view->GetResizeEntry(2000 + 198, e));
  EXPECT_FALSE(view->GetResizeEntry(2000 + 199, e));

  const QRect last = view->GetDlgItem(2000 + 249)->geometry();
  const QRect inTable = view->GetDlgItem(2000 + 198)->geometry();
  // Doubling both ways scales a control in the table, while a control outside it keeps its
  // geometry.
  view->resize(view->width() * 2, view->height() * 2);
  EXPECT_EQ(view->GetDlgItem(2000 + 249)->geometry(), last);
  EXPECT_EQ(view->GetDlgItem(2000 + 198)->geometry().x(), inTable.x() * 2);
  view->DestroyView();
}

}  // namespace
