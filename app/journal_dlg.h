#pragma once
// "Journal": the forms the journal holds for a range of days (today's at first), found by a
// recipient's or a purpose line's text, sortable by each column, with the totals of what is
// shown. Marks cash-on-delivery rows paid or returned, exports the shown rows as CSV for the
// bookkeeping and hands one row back for a reprint.

#include <QDate>
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "form/entry.h"
#include "store/journal_row.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace app {

class JournalTableModel;

class CJournalDlg : public QDialog {
 public:
  explicit CJournalDlg(QWidget* parent = nullptr);
  ~CJournalDlg() override;

  // The row to print again, once the dialog ended with "Nachdrucken".
  const std::optional<store::JournalRow>& ReprintRow() const { return reprint_; }
  // Whether a payment state was changed while the dialog was open.
  bool StatesChanged() const { return statesChanged_; }

  // Reads the range of the date edits again (when it changed).
  void Reload();

  QTableView* Table() const { return table_; }
  JournalTableModel* Model() const { return model_; }
  QLabel* TotalsLabel() const { return totals_; }
  QLineEdit* FromEdit() const { return from_; }
  QLineEdit* ToEdit() const { return to_; }
  QLineEdit* SearchEdit() const { return search_; }
  QCheckBox* OpenOnlyBox() const { return openOnly_; }

 private:
  // The date typed into `edit` into `day`, the edit rewritten as "TT.MM.JJJJ". A text that is no
  // date is said, and the edit gets back the day it held.
  bool TakeDate(QLineEdit* edit, QDate& day);
  void OnDateEdited(QLineEdit* edit);
  void ApplyFilter();
  void UpdateTotals();
  void UpdateButtons();
  std::vector<uint32_t> SelectedPlaces() const;
  void MarkSelected(store::PaymentState state);
  void ExportShown();
  void ReprintCurrent();

  JournalTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QDate fromDay_ = QDate::currentDate(), toDay_ = QDate::currentDate();
  QLineEdit* search_ = nullptr;
  QCheckBox* openOnly_ = nullptr;
  QLabel* totals_ = nullptr;
  QPushButton* reprintButton_ = nullptr;
  QPushButton* paidButton_ = nullptr;
  QPushButton* returnedButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  bool askingDate_ = false;
  int64_t loadedFrom_ = 0, loadedTo_ = 0;
  bool loaded_ = false;
  std::optional<store::JournalRow> reprint_;
  bool statesChanged_ = false;
};

// The values of a journal row as a new entry of the form window: texts, amount and form kind as
// printed then, today's posting date, tied to the first print of these values and to the address
// it stored.
void LoadJournalRowIntoEntry(const store::JournalRow& row, FormEntry& entry);

}  // namespace app
