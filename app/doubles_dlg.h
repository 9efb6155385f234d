#pragma once
// The addresses of the list that are the same customer, group by group (template 142): in each
// group one is marked to be kept (at first the one printed last); OK gives the others to delete.

#include <QPointer>
#include <QTreeWidget>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/skin/bg_dlg.h"

namespace app {

class AddressListModel;

class CDoublesDlg : public ui::CBgDlg {
 public:
  static constexpr int kTemplateId = 142;
  static constexpr int kListId = 1031;

  explicit CDoublesDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;

  // Set before DoModal: the rows of the model, a group each, the one to keep first.
  const AddressListModel* model = nullptr;
  std::vector<std::vector<int>> groups;
  // After OK: (Nummer to delete, Nummer kept) for each group the user left ticked.
  std::vector<std::pair<int32_t, int32_t>> merges;

  QTreeWidget* GetTree() const { return tree_; }

 private:
  QPointer<QTreeWidget> tree_;
};

}  // namespace app
