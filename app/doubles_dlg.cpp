/*
 * Shows groups of address-model rows as a checkable tree and turns the user's ticks into (delete,
 * keep) pairs of Nummer values. OnInitDialog builds one ticked head item per group, with a child
 * per row and the first child ticked. A handler on itemChanged keeps one child ticked per group.
 * OnOK reads the tree back: for each ticked head, every child whose Nummer differs from the ticked
 * child's becomes a pair. model and groups must be set before the dialog initialises.
 */
#include "app/doubles_dlg.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "app/address_list_model.h"
#include "platform/qt_text.h"

namespace app {
namespace {

constexpr int kNummerRole = Qt::UserRole;

}  // namespace

CDoublesDlg::CDoublesDlg(QWidget* parent) : ui::CBgDlg(kTemplateId, parent) {}

bool CDoublesDlg::OnInitDialog() {
  ui::CBgDlg::OnInitDialog();
  auto* tree = new QTreeWidget();
  // Without the list or a model the tree stays empty, tree_ stays null, and OnOK yields no merges.
  if (!SubclassDlgItem(kListId, tree) || !model) return true;
  tree_ = tree;
  tree_->setColumnCount(AddressListModel::kColumnCount);
  QStringList titles;
  for (int c = 0; c < AddressListModel::kColumnCount; ++c) {
    titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  tree_->setHeaderLabels(titles);
  tree_->setUniformRowHeights(true);
  tree_->setAllColumnsShowFocus(true);
  for (size_t g = 0; g < groups.size(); ++g) {
    // A group is merged while its head is ticked; the ticked row in it is the one kept.
    auto* head = new QTreeWidgetItem(tree_);
    head->setText(0, QStringLiteral("%1 Adressen").arg(groups[g].size()));
    head->setText(1, platform::ToQString(model->TextAt(groups[g].front(), AddressListModel::kName)));
    head->setText(2, platform::ToQString(model->TextAt(groups[g].front(), AddressListModel::kName2)));
    head->setFlags(head->flags() | Qt::ItemIsUserCheckable);
    head->setCheckState(0, Qt::Checked);
    for (size_t i = 0; i < groups[g].size(); ++i) {
      const int row = groups[g][i];
      auto* item = new QTreeWidgetItem(head);
      for (int c = 0; c < AddressListModel::kColumnCount; ++c) {
        item->setText(c, model->data(model->index(row, c), Qt::DisplayRole).toString());
      }
      item->setData(0, kNummerRole, model->NummerAt(row));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, i == 0 ? Qt::Checked : Qt::Unchecked);
    }
    head->setExpanded(true);
  }
  // One kept per group: ticking a row unticks the others of its group.
  QObject::connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    QTreeWidgetItem* head = item->parent();
    // Head items have no parent, so ticking a head only switches its group's merge on or off.
    if (!head || column != 0) return;
    // The setCheckState calls below would otherwise emit itemChanged again and re-enter this
    // handler.
    const QSignalBlocker block(tree_);
    if (item->checkState(0) == Qt::Checked) {
      for (int i = 0; i < head->childCount(); ++i) {
        if (head->child(i) != item) head->child(i)->setCheckState(0, Qt::Unchecked);
      }
    } else {
      // Unticking the kept one keeps it still: one must stay.
      bool any = false;
      for (int i = 0; i < head->childCount(); ++i) any = any || head->child(i)->checkState(0) == Qt::Checked;
      if (!any) item->setCheckState(0, Qt::Checked);
    }
  });
  for (int c = 0; c < AddressListModel::kColumnCount; ++c) tree_->resizeColumnToContents(c);
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0)->child(0));
  tree_->setFocus(Qt::OtherFocusReason);
  return false;
}

void CDoublesDlg::OnOK() {
  merges.clear();
  if (tree_) {
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
      QTreeWidgetItem* head = tree_->topLevelItem(g);
      if (head->checkState(0) != Qt::Checked) continue;
      int32_t kept = 0;
      for (int i = 0; i < head->childCount(); ++i) {
        // The last ticked child wins; the handler leaves only one.
        if (head->child(i)->checkState(0) == Qt::Checked) kept = head->child(i)->data(0, kNummerRole).toInt();
      }
      for (int i = 0; i < head->childCount(); ++i) {
        const int32_t nummer = head->child(i)->data(0, kNummerRole).toInt();
        // Example: Nummers 7, 9 and 12 with 9 ticked give (7, 9) and (12, 9).
        if (nummer != kept) merges.emplace_back(nummer, kept);
      }
    }
  }
  ui::CBgDlg::OnOK();
}

}  // namespace app
