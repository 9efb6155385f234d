#pragma once
// The rows of the address choice as a table model: number, five texts and the date last printed
// of each address, kept compactly (one small record per row, the texts in shared blocks), so that
// a list of a million addresses stays small and the view draws only what is seen. Rows come in
// batches while the store is still being read; their order is the store's until a sort.

#include <QAbstractTableModel>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/address.h"

namespace app {

// Addresses made compact off the interface thread, handed to the model in one step.
class AddressRowBatch {
 public:
  void Add(const store::Address& address);
  size_t Size() const { return numbers_.size(); }
  bool Empty() const { return numbers_.empty(); }

 private:
  friend class AddressListModel;
  std::vector<int32_t> numbers_;
  std::vector<uint32_t> printed_;
  std::string texts_;  // five texts per row, each ended by a zero byte
};

class AddressListModel : public QAbstractTableModel {
 public:
  enum Column { kNummer, kName, kName2, kStrasse, kStadt, kLand, kGedruckt, kColumnCount };

  explicit AddressListModel(QObject* parent = nullptr);
  ~AddressListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Column -1 gives back the order the rows came in. Rows equal in the column keep the order of
  // their numbers, so two entries of the same person stand side by side, told apart by number.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  void Append(AddressRowBatch&& batch);
  // One address at the end (a restored one).
  void Append(const store::Address& address);
  // The row of the address's Nummer shows it as given (after an edit); the row stays in place.
  void Update(const store::Address& address);

  int32_t NummerAt(int row) const;
  // A text column (kName … kLand) of a row, code page 1252.
  std::string_view TextAt(int row, Column column) const;
  CDate PrintedAt(int row) const;
  // The row showing that number, -1 when none.
  int RowOf(int32_t nummer) const;
  // Removes the rows showing these numbers.
  void Remove(const std::vector<int32_t>& numbers);
  // Every number shown, in the order shown.
  std::vector<int32_t> Numbers() const;

  int SortColumn() const { return sortColumn_; }
  Qt::SortOrder SortOrder() const { return sortOrder_; }

 private:
  struct Row {
    int32_t nummer;
    uint32_t printed;  // CDate::Pack, 0 for none
    uint32_t block;    // where the five texts begin: block index and offset
    uint32_t offset;
  };
  const char* Texts(const Row& row) const;
  const Row& RowAt(int shown) const { return rows_[order_[static_cast<size_t>(shown)]]; }
  uint32_t AddTexts(std::string_view texts, uint32_t& offset);
  bool Before(const Row& a, const Row& b, int column) const;
  void Reorder(std::vector<uint32_t> order);

  // A deque grows without copying what it holds: no moment with the rows there twice.
  std::deque<Row> rows_;
  std::vector<uint32_t> order_;  // shown row -> index into rows_
  std::vector<std::unique_ptr<char[]>> blocks_;
  uint32_t blockUsed_ = 0;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace app
