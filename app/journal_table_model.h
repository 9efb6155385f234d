#pragma once
// The journal's rows of a date range as the list of the journal window shows them: read once
// from the journal into a compact list, then filtered, sorted and summed in memory. A cell's text
// is made only when the view asks for it.

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

#include "store/journal_list.h"

namespace app {

class JournalTableModel : public QAbstractTableModel {
 public:
  enum Column { kLfd, kTime, kKind, kRecipient, kPurpose, kAmount, kState, kOutput, kJob, kColumnCount };

  explicit JournalTableModel(QObject* parent = nullptr);

  // The rows whose time lies in [from, to) (Unix seconds). False with `message` (code page 1252)
  // when the journal cannot be read; the list is empty then.
  bool Load(int64_t from, int64_t to, std::string& message);
  void SetFilter(const store::JournalFilter& filter);
  const store::JournalFilter& Filter() const { return filter_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  const store::JournalList& List() const { return list_; }
  // The list place of shown row `row`.
  uint32_t PlaceOf(int row) const { return shown_[static_cast<size_t>(row)]; }
  store::JournalTotals Totals() const { return list_.Totals(shown_); }

  // A state the journal took; the view learns of all of them with StatesShown. The row stays shown
  // until the filter is set again.
  void StateChanged(uint32_t place, store::PaymentState state, int32_t date);
  void StatesShown();

 private:
  void Refilter();

  store::JournalList list_;
  std::vector<uint32_t> shown_;
  store::JournalFilter filter_;
  int sortColumn_ = kTime;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// The short name of a form kind as the list shows it ("Nachn. Paket").
const char* JournalKindName(int kind);

}  // namespace app
