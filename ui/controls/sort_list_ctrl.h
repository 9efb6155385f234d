#pragma once
// The program's list: rows of text cells with a small picture, column titles from the string
// table, columns sized to their contents and the width, and an ascending sort by the kind of
// a column when its title is clicked. Rows live in a model; the view draws only what is seen.

#include <QEvent>
#include <QPixmap>
#include <QTreeView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "res/dialog_template.h"
#include "ui/controls/sort_compare.h"

namespace ui {

// Posted to the parent when a row's selection changes: the row, or -1 when it lost the
// selection, and the list's control number.
class ListSelectionEvent : public QEvent {
 public:
  ListSelectionEvent(int row, int controlId) : QEvent(Type()), row_(row), controlId_(controlId) {}
  static QEvent::Type Type() {
    static const int type = QEvent::registerEventType();
    return static_cast<QEvent::Type>(type);
  }
  int Row() const { return row_; }
  int ControlId() const { return controlId_; }

 private:
  int row_;
  int controlId_;
};

class SortListModel;

class CSortListCtrl : public QTreeView {
 public:
  enum Align { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

  explicit CSortListCtrl(QWidget* parent = nullptr);
  ~CSortListCtrl() override;

  // Takes the place of list `controlId` of a dialog (anything with SubclassDlgItem); several
  // rows are selectable unless the dialog's template makes it a single-selection list.
  template <typename Dialog>
  bool SubclassList(int controlId, Dialog& dialog) {
    if (!dialog.SubclassDlgItem(controlId, this)) return false;
    if constexpr (requires { dialog.GetTemplate().controls; }) {
      for (const res::ControlTemplate& c : dialog.GetTemplate().controls) {
        if (c.id == controlId)
          setSelectionMode((c.styles & res::style::kSingleSelect) ? SingleSelection : ExtendedSelection);
      }
    }
    controlId_ = controlId;
    ApplyListStyle();
    return true;
  }
  // The full-row selection and the always-visible selection of the program's lists.
  void ApplyListStyle();
  int GetControlId() const { return controlId_; }
  void SetControlId(int id) { controlId_ = id; }

  // Pictures of 16 × 16 pixels cut from a bitmap strip; 0x800080 is transparent. False when
  // there is no such bitmap. The colour depth is accepted as given; pictures keep their colours.
  bool SetPictureStrip(int bitmapId, int colorDepth);
  int GetPictureCount() const { return static_cast<int>(pictures_.size()); }

  void SetColumnCount(int n);
  int GetColumnCount() const;
  void LoadColumnTitles(int firstStringId);
  bool SetColumn(int column, std::string_view title, Align align, ColumnKind kind);
  std::string GetColumnTitle(int column) const;

  int AppendRow(std::string_view text, int picture);
  // A whole row: the cells from column 0 on, the picture of column 0 and the item data.
  struct ListRow {
    std::vector<std::string> cells;
    int picture = -1;
    long long data = 0;
  };
  // Appends the rows after the last one, as AppendRow, SetCellText and SetItemData would, but
  // announced to the view once.
  void AppendRows(std::vector<ListRow> rows);
  bool SetCellText(int row, int column, std::string_view text, int picture = -1);
  // The cell's text as the list gives it out: at most 79 characters.
  virtual std::string GetCellText(int row, int column) const;
  int GetCellPicture(int row, int column) const;
  bool SetItemData(int row, long long data);
  long long GetItemData(int row) const;
  int GetItemCount() const;
  bool DeleteItem(int row);
  void DeleteAllItems();

  // First selected row after `start` (from the top for -1); -1 when none or start is past the end.
  int GetFirstSelected(int start = -1) const;
  void SetItemSelected(int row, bool selected);
  // Makes `row` the current and only selected row.
  void SelectOnly(int row);

  // Sorts ascending by the column's kind, as a click on its title does.
  void SortByColumn(int column);
  int GetSortColumn() const { return sortColumn_; }

  void AutoSizeColumns(int stretchColumn);
  void FitColumns(int width, int height);
  int GetNaturalWidth(int column) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void SetWidth(int column, int width);

  std::unique_ptr<SortListModel> model_;
  std::vector<QPixmap> pictures_;
  std::vector<int> kinds_;
  std::vector<int> naturalWidths_;
  int stretchColumn_ = -1;
  int sortColumn_ = 0;
  int controlId_ = 0;
};

}  // namespace ui
