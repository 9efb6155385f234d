/*
 * Tests for the sortable list control, covering the cell comparison for each column kind, sorting
 * by a title click, selection events posted to the parent, column widths, resources, and taking
 * the place of a dialog template's list. Each fixture test puts a fresh six-column list into a
 * SelectionRecorder parent. Fill grows the row count as it writes cells, and Column and ClickTitle
 * read the list and drive its header. Tests that count selection events must call
 * QCoreApplication::sendPostedEvents first, because the events reach the parent only when posted
 * events are delivered.
 */
#include "ui/controls/sort_list_ctrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt_text.h"
#include "platform/widgets/dialog.h"
#include "res/dialog_template.h"
#include "text/cp1252.h"

namespace {

using ui::ColumnKind;
using ui::CSortListCtrl;

// The table pins CompareCells to the sign it returns for each pair, including cases with empty,
// unreadable and impossible texts. A kind value of 9 matches no kind and compares as equal.
TEST(CompareCells, EachKindOrdersAsTheListSortsIt) {
  struct Case {
    ColumnKind kind;
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {ColumnKind::kText, "Zander", "\xC4rzte", -1},   // umlauts after Z: bytes compared
      {ColumnKind::kText, "\xE4rzte", "\xC4RZTE", 0},  // upper-cased first, umlauts too
      {ColumnKind::kText, "abel", "Zander", -1},
      {ColumnKind::kText, "", "a", -1},
      {ColumnKind::kNumber, "12,50", "12", 0},  // atof stops at the comma
      {ColumnKind::kNumber, "abc", "0", 0},     // no digits: 0
      {ColumnKind::kNumber, "-3", "abc", -1},
      {ColumnKind::kNumber, "100", "99.5", 1},
      {ColumnKind::kNumberDescending, "100", "99.5", -1},
      {ColumnKind::kNumberDescending, "12,50", "12", 0},
      {ColumnKind::kDate, "", "01.01.1990", -1},  // empty dates first
      {ColumnKind::kDate, "01.01.1990", "", 1},
      {ColumnKind::kDate, "", "", -1},
      {ColumnKind::kDate, "31.12.2014", "01.01.2015", -1},
      {ColumnKind::kDate, "1.1.2015", "01.01.2015", 0},
      {ColumnKind::kDate, "unlesbar", "01.01.2015", -1},  // unreadable counts as empty
      {ColumnKind::kDayOfYear, "31.12.2014", "01.01.2015", 1},
      {ColumnKind::kDayOfYear, "31.12.2014", "31.12.1999", 0},
      {ColumnKind::kDayOfYear, "30.04.2014", "30.04.2020", 0},
      {ColumnKind::kDayOfYear, "31.04.2014", "01.01.2015", -1},  // a day April lacks counts as empty
      {ColumnKind::kTime, "8:05", "23:59", -1},
      {ColumnKind::kTime, "", "0:00", -1},
      {ColumnKind::kTime, "8", "8:00", 0},
      {static_cast<ColumnKind>(9), "a", "b", 0},
  };
  // Each failure streams the kind and both texts, so a broken case in the table can be found.
  for (const Case& c : cases)
    EXPECT_EQ(ui::CompareCells(static_cast<int>(c.kind), c.a, c.b), c.expected)
        << static_cast<int>(c.kind) << " '" << c.a << "' '" << c.b << "'";
}

// A list of the address dialog's shape inside a parent that records selection events.
class SelectionRecorder : public QWidget {
 public:
  // A row of -1 appears when a selection is cleared, as the selection test shows.
  std::vector<std::pair<int, int>> events;  // row, control number

 protected:
  bool event(QEvent* e) override {
    // Only the list's own selection event type is recorded and consumed by returning true. Every
    // other event goes to QWidget, so show and resize still work.
    if (e->type() == ui::ListSelectionEvent::Type()) {
      auto* s = static_cast<ui::ListSelectionEvent*>(e);
      events.emplace_back(s->Row(), s->ControlId());
      return true;
    }
    return QWidget::event(e);
  }
};

class SortListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent.resize(500, 300);
    // The parent owns the list through Qt's parent-child ownership, so the fixture never deletes
    // it.
    list = new CSortListCtrl(&parent);
    list->SetControlId(1031);
    list->setGeometry(0, 0, 500, 300);
    list->SetColumnCount(6);
    // Column c gets the kind whose value is c. The sort test relies on column 0 being text, 1
    // number, 2 date and 4 day of year.
    for (int c = 0; c < 6; ++c) list->SetColumn(c, "Spalte", CSortListCtrl::kAlignLeft, static_cast<ColumnKind>(c));
    parent.show();
  }

  // Rows are appended only while the cell list is longer than the current row count, so the first
  // Fill fixes the row count. Each new row gets picture 3 and item data 100 + row, so the first
  // row holds 100.
  void Fill(int column, const std::vector<std::string>& cells) {
    for (size_t r = 0; r < cells.size(); ++r) {
      if (static_cast<int>(r) >= list->GetItemCount()) {
        const int row = list->AppendRow("", 3);
        // The distinct item data lets the sort test check that data moves with its row.
        list->SetItemData(row, 100 + row);
      }
      list->SetCellText(static_cast<int>(r), column, cells[r]);
    }
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> out;
    for (int r = 0; r < list->GetItemCount(); ++r) out.push_back(list->GetCellText(r, column));
    return out;
  }

  // The click lands 5 pixels into the section, halfway down the header, in the header viewport's
  // coordinates.
  void ClickTitle(int column) {
    QHeaderView* h = list->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
  }

  SelectionRecorder parent;
  CSortListCtrl* list = nullptr;
};

TEST_F(SortListTest, TitleClickSortsAscendingByTheColumnKindAndNeverReverses) {
  Fill(0, {"Zander", "\xC4rzte", "Abel", "", "M\xFCller", "\xE4rzte"});
  Fill(2, {"01.01.2015", "", "31.12.2014", "15.06.2014", "", "01.02.2015"});
  Fill(4, {"01.01.2015", "", "31.12.2014", "15.06.2014", "", "01.02.2015"});
  Fill(1, {"12,50", "-3", "abc", "12", "7", "100"});

  ClickTitle(0);
  EXPECT_EQ(list->GetSortColumn(), 0);
  std::vector<std::string> names = Column(0);
  // Only the first four rows are compared exactly. The two umlaut spellings compare as equal, so
  // their order after sorting is not fixed, and both are checked upper-cased instead.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"", "Abel", "M\xFCller", "Zander"}));
  EXPECT_EQ(text::Upper(names[4]), "\xC4RZTE");
  EXPECT_EQ(text::Upper(names[5]), "\xC4RZTE");
  // Item data moves with its row.
  for (int r = 0; r < list->GetItemCount(); ++r) {
    if (list->GetCellText(r, 0) == "Zander") {
      EXPECT_EQ(list->GetItemData(r), 100);
    }
  }
  // A second click on the same title leaves the order unchanged instead of reversing it.
  ClickTitle(0);
  EXPECT_EQ(Column(0), names);

  ClickTitle(2);
  EXPECT_EQ(Column(2), (std::vector<std::string>{"", "", "15.06.2014", "31.12.2014", "01.01.2015", "01.02.2015"}));
  ClickTitle(4);
  // Day of year ignores the year, so 01.01.2015 comes before 15.06.2014 and 31.12.2014 comes last.
  EXPECT_EQ(Column(4), (std::vector<std::string>{"", "", "01.01.2015", "01.02.2015", "15.06.2014", "31.12.2014"}));

  ClickTitle(1);
  const std::vector<std::string> numbers = Column(1);
  // With "abc" counting as 0, the order is -3, then abc, then 7.
  EXPECT_EQ(numbers[0], "-3");
  EXPECT_EQ(numbers[1], "abc");
  EXPECT_EQ(numbers[2], "7");
  // "12,50" reads as 12, so it ties with "12" and either order passes.
  EXPECT_TRUE((numbers[3] == "12,50" && numbers[4] == "12") || (numbers[3] == "12" && numbers[4] == "12,50"));
  EXPECT_EQ(numbers[5], "100");
}

TEST_F(SortListTest, SelectionFollowsClicksSortsAndIsReportedToTheParent) {
  Fill(0, {"e", "d", "c", "b", "a", "f"});
  auto clickRow = [&](int row, Qt::KeyboardModifiers mods) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
  };
  // A plain click followed by a Control click leaves rows 2 and 4 selected together.
  clickRow(2, {});
  clickRow(4, Qt::ControlModifier);
  // Selection events are posted, so they reach the parent only when they are flushed here.
  QCoreApplication::sendPostedEvents(&parent);
  EXPECT_EQ(list->GetFirstSelected(), 2);
  // GetFirstSelected(n) returns the next selected row after n, or -1 when there is none.
  EXPECT_EQ(list->GetFirstSelected(2), 4);
  EXPECT_EQ(list->GetFirstSelected(4), -1);
  EXPECT_EQ(list->GetFirstSelected(6), -1);
  EXPECT_EQ(parent.events, (std::vector<std::pair<int, int>>{{2, 1031}, {4, 1031}}));

  // A plain click on row 1 clears both earlier selections, giving two events with row -1, and then
  // reports row 1.
  clickRow(1, {});
  QCoreApplication::sendPostedEvents(&parent);
  ASSERT_EQ(parent.events.size(), 5u);
  EXPECT_EQ(parent.events[2].first, -1);
  EXPECT_EQ(parent.events[3].first, -1);
  EXPECT_EQ(parent.events[4], std::make_pair(1, 1031));

  // "d" is selected; after sorting it sits in row 3 and is still the selection.
  ClickTitle(0);
  EXPECT_EQ(list->GetFirstSelected(), 3);
  EXPECT_EQ(list->GetCellText(3, 0), "d");
}

TEST_F(SortListTest, ColumnWidthsFollowContentsAndWidth) {
  list->SetColumnCount(3);
  list->SetColumn(0, "Firma/Anrede", CSortListCtrl::kAlignLeft, ColumnKind::kText);
  list->SetColumn(1, "Name", CSortListCtrl::kAlignLeft, ColumnKind::kText);
  const std::vector<std::string> names = {"Li", "Wilhelmine Mustermann-Schulze", "Bo", "Ida"};
  Fill(1, names);
  Fill(2, {"x", "", "y", "z"});

  // With -1 no column stretches. Each natural width is the widest of the title and the cells plus
  // 32. Column 2 keeps its "Spalte" title from SetUp, and column 0 has only empty cells, so its
  // title decides its width.
  list->AutoSizeColumns(-1);
  const QFontMetrics fm(list->font());
  EXPECT_EQ(list->GetNaturalWidth(0), fm.horizontalAdvance("Firma/Anrede") + 32);
  EXPECT_EQ(list->GetNaturalWidth(1), fm.horizontalAdvance("Wilhelmine Mustermann-Schulze") + 32);
  EXPECT_EQ(list->GetNaturalWidth(2), std::max({fm.horizontalAdvance("Spalte"), fm.horizontalAdvance("x"),
                                                fm.horizontalAdvance("y"), fm.horizontalAdvance("z")}) +
                                          32);

  const int n0 = list->GetNaturalWidth(0), n1 = list->GetNaturalWidth(1), n2 = list->GetNaturalWidth(2);
  const int sum = n0 + n1 + n2;
  // Twice the room: every column doubles.
  list->FitColumns(2 * sum, 100);
  EXPECT_EQ(list->columnWidth(0), 2 * n0);
  EXPECT_EQ(list->columnWidth(1), 2 * n1);
  EXPECT_EQ(list->columnWidth(2), 2 * n2);
  // Less room than the contents need: every column shrinks by its share, so all of them stay
  // within the width and none hides behind sideways scrolling.
  const int half = sum / 2;
  list->FitColumns(half, 100);
  // Widths are scaled with integer division. For example, with n0 = 100, sum = 300 and half = 150,
  // column 0 gets 100 * 150 / 300 = 50.
  EXPECT_EQ(list->columnWidth(0), n0 * half / sum);
  EXPECT_EQ(list->columnWidth(1), n1 * half / sum);
  EXPECT_EQ(list->columnWidth(2), n2 * half / sum);
  // Truncation can only lose pixels, so the total never exceeds the given width.
  EXPECT_LE(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), half);

  // A stretch column takes all the extra room, less two pixels.
  list->AutoSizeColumns(1);
  // The extra room is 2 * sum - sum = sum, and column 1 takes all of it less 2.
  list->FitColumns(2 * sum, 100);
  EXPECT_EQ(list->columnWidth(0), n0);
  EXPECT_EQ(list->columnWidth(1), n1 + sum - 2);
  EXPECT_EQ(list->columnWidth(2), n2);

  // Resizing the control refits to its new client width.
  list->resize(2 * sum + 2 * list->frameWidth(), 300);
  // The frame is added on both sides, so the viewport is exactly 2 * sum wide.
  EXPECT_EQ(list->viewport()->width(), 2 * sum);
  EXPECT_EQ(list->columnWidth(1), n1 + sum - 2);
  list->resize(sum + 40 + 2 * list->frameWidth(), 300);
  // Now the extra room is 40, and the stretch column gets 40 - 2 = 38 more than its natural width.
  EXPECT_EQ(list->columnWidth(1), n1 + 38);
}

// Many texts of one length: only some are measured, and the column is still wide enough for
// every one of them, by no more than a few pixels too much.
TEST_F(SortListTest, ManyTextsOfNearlyEqualWidthAreNeverCutOff) {
  list->SetColumnCount(2);
  std::vector<ui::CSortListCtrl::ListRow> rows;
  std::vector<std::string> texts;
  // (i * 7919) % 90000 + 10000 always has five digits, so every text has the same character count
  // while the digits vary.
  for (int i = 0; i < 3000; ++i) {
    texts.push_back("Rechnung " + std::to_string(10000 + (i * 7919) % 90000));
    // Each row holds its cells, picture 3 and item data i.
    rows.push_back({{"", texts.back()}, 3, i});
  }
  list->AppendRows(std::move(rows));
  ASSERT_EQ(list->GetItemCount(), 3000);
  EXPECT_EQ(list->GetItemData(2999), 2999);
  EXPECT_EQ(list->GetCellPicture(0, 0), 3);
  EXPECT_EQ(list->GetCellText(2345, 1), texts[2345]);
  list->AutoSizeColumns(-1);
  const QFontMetrics fm(list->font());
  int widest = 0;
  for (const std::string& t : texts) widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(t)));
  EXPECT_GE(list->GetNaturalWidth(1), widest + 32);
  EXPECT_LE(list->GetNaturalWidth(1), widest + 32 + 8);
}

TEST_F(SortListTest, PictureStripAndColumnTitlesComeFromTheResources) {
  // Strip 130 cut into 16-pixel pictures gives 125 pictures. Id 4711 is not a strip, so the call
  // fails.
  EXPECT_TRUE(list->SetPictureStrip(130, 16));
  EXPECT_EQ(list->GetPictureCount(), 125);
  EXPECT_FALSE(list->SetPictureStrip(4711, 16));

  list->SetColumnCount(8);
  // Titles are read from consecutive string ids starting at 1040, with column k using id 1040 + k.
  list->LoadColumnTitles(1040);
  EXPECT_EQ(list->GetColumnTitle(0), "Firma/Anrede");
  EXPECT_EQ(list->GetColumnTitle(6), "Notiz/Nummer");
  EXPECT_EQ(list->GetColumnTitle(7), "");  // no string 1047

  const int row = list->AppendRow("Erika Mustermann", 3);
  EXPECT_EQ(list->GetCellPicture(row, 0), 3);
  const QPixmap person = list->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>();
  ASSERT_FALSE(person.isNull());
  const QImage img = person.toImage();
  // Picture 3 is checked at one pixel inside it for high red and green and low blue.
  const QColor body = img.pixelColor(8, 9);
  EXPECT_GT(body.red(), 200);
  EXPECT_GT(body.green(), 180);
  EXPECT_LT(body.blue(), 60);
  EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);  // the mask colour is transparent

  // A cell text is given out with at most 79 characters.
  list->SetCellText(row, 1, std::string(100, 'x'));
  EXPECT_EQ(list->GetCellText(row, 1).size(), 79u);
}

// The list of the address selection dialog's shape, in a dialog built from a template.
class ListDialog : public platform::Dialog {
 public:
  using platform::Dialog::Dialog;
  std::vector<std::pair<int, int>> commands;

 protected:
  // Every command is recorded and then passed to the base class, so the dialog still handles it as
  // before.
  bool OnCommand(int id, int code) override {
    commands.emplace_back(id, code);
    return platform::Dialog::OnCommand(id, code);
  }
};

TEST(SortListInDialog, TakesThePlaceOfTheTemplateListAndReportsDoubleClicks) {
  res::DialogTemplate t;
  t.id = 64137;
  t.caption = "Bitte w\xE4hlen Sie eine Adresse";
  t.cx = 304;
  t.cy = 178;
  t.controls = {
      {1031, res::ControlKind::kListView, "", res::style::kReportView | res::style::kBorder, 14, 27, 275, 107},
      {1, res::ControlKind::kDefPushButton, "OK", 0, 247, 157, 50, 14}};
  ListDialog dialog(t);
  ASSERT_TRUE(dialog.Create(nullptr));
  QWidget* before = dialog.GetDlgItem(1031);
  ASSERT_NE(before, nullptr);
  const QRect place = before->geometry();

  auto* list = new CSortListCtrl;
  // The list takes the template control's id, geometry and place among the dialog items, and
  // switches to extended selection. An id the dialog lacks makes the call fail.
  ASSERT_TRUE(list->SubclassList(1031, dialog));
  EXPECT_EQ(dialog.GetDlgItem(1031), list);
  EXPECT_EQ(list->geometry(), place);
  EXPECT_EQ(list->GetControlId(), 1031);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(list->SubclassList(4711, dialog));

  list->SetColumnCount(7);
  list->LoadColumnTitles(1040);
  list->AppendRow("Erika Mustermann", 3);
  list->AppendRow("Max Muster", 3);
  dialog.show();
  const QRect r = list->visualRect(list->model()->index(1, 0));
  // As the window system delivers it: press and release, then the second press as a double click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(list->GetFirstSelected(), 1);
  ASSERT_FALSE(dialog.commands.empty());
  // The double click reaches the dialog as a command carrying the list's id and the double-click
  // notification code.
  EXPECT_EQ(dialog.commands.back(), std::make_pair(1031, platform::notify::kDoubleClicked));
}

}  // namespace
