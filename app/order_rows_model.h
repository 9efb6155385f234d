#pragma once
// The rows of an order list as they will print, for the list of the "Sammeldruck" dialog: one
// line per row of the file with a check box to leave it out. The rows stay in the vector the
// check filled; the view asks for what it shows, so ten thousand rows cost no widgets.

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <vector>

#include "form/form_kind.h"
#include "form/money.h"
#include "output/order_list_pages.h"

namespace app {

class OrderRowsModel : public QAbstractTableModel {
 public:
  enum Column { kChosen, kLine, kName, kAddress, kAmount, kKind, kNote, kColumnCount };

  // New rows: every row that can print is chosen, the bad ones too, so that they stop the print
  // until the user leaves them out. `fee` is the transfer fee forms with its box add.
  void SetRows(std::vector<output::CheckedRow> rows, Cents fee);
  const std::vector<output::CheckedRow>& Rows() const { return rows_; }
  const std::vector<bool>& Chosen() const { return chosen_; }
  // Leaves out every bad row.
  void LeaveOutBadRows();
  // Chooses the row (a filtered row never is).
  void SetChosen(int row, bool chosen);

  // What the chosen rows put on paper.
  struct Totals {
    int64_t orders = 0;
    int64_t formsOfKind[kFormKindCount] = {};
    Cents amounts = 0;  // the amounts to collect
    Cents fees = 0;     // the fees the forms add to them
    int64_t badChosen = 0;
    int64_t bad = 0;
    int64_t filtered = 0;
    int64_t leftOut = 0;  // good rows not chosen
  };
  const Totals& GetTotals() const { return totals_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Called whenever the choice changed (the totals are new).
  void SetOnChoiceChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  void Recount();
  std::vector<output::CheckedRow> rows_;
  std::vector<bool> chosen_;
  Cents fee_ = 0;
  Totals totals_;
  std::function<void()> changed_;
};

}  // namespace app
