#pragma once
// The stored addresses that hold a term, in a list that fills its window (template 137): the user
// picks one, edits, deletes and restores addresses, finds doubles and exports the rows shown. A
// single match is taken without showing the dialog. The rows stream in as the store is read.

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTableView>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/address_list_model.h"
#include "store/address.h"
#include "ui/skin/bg_dlg.h"

class QWidget;

namespace app {

class AddressListLoader;

class CSuchenAuswahlDlg : public ui::CBgDlg {
 public:
  static constexpr int kTemplateId = 137;
  static constexpr int kLabelId = 1004;
  static constexpr int kListId = 1031;
  static constexpr int kDeleteButtonId = 1032;
  static constexpr int kEditButtonId = 1033;
  static constexpr int kDoublesButtonId = 1034;
  static constexpr int kRestoreButtonId = 1035;
  static constexpr int kExportButtonId = 1036;
  static constexpr int kMessageNoneChosen = 135;

  explicit CSuchenAuswahlDlg(QWidget* parent = nullptr);
  ~CSuchenAuswahlDlg() override;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(int id, int code) override;

  // Set by the caller before DoModal (code page 1252); lower-cased by OnInitDialog.
  std::string term;
  // The Nummer of the chosen address after DoModal returned OK.
  int32_t selectedNumber = 0;

  // Whether the dialog ended at once because no stored address holds the term (the store was
  // read whole): the caller says so instead of showing an empty list.
  bool NothingFound() const { return nothingFound_; }

  // The list and its rows while the dialog is open; null before and after.
  QTableView* GetList() const { return list_; }
  AddressListModel* GetModel() const { return model_; }
  // Whether rows are still coming in; WaitUntilLoaded waits until the last one is in.
  bool Loading() const;
  void WaitUntilLoaded();
  // The numbers of the selected rows, from the top of the list.
  std::vector<int32_t> SelectedNumbers() const;

 protected:
  void OnSize(int cx, int cy) override;
  void OnDestroy() override;

 private:
  void OnLoaded(bool readWhole);
  void EnableActions();
  void RestoreLayout();
  void SaveLayout();
  void SelectRow(int row);

  void OnDeleteAddresses();
  void OnRestore();
  void OnEdit();
  void OnFindDoubles();
  void OnExport();
  // Deletes the addresses (the whole of each is kept for restoring, as one step) and removes
  // their rows; stops at the first that could not be deleted (it said why). The numbers deleted.
  std::vector<int32_t> DeleteAddresses(const std::vector<int32_t>& numbers);

  QPointer<QTableView> list_;
  QPointer<AddressListModel> model_;
  std::unique_ptr<AddressListLoader> loader_;
  // What each deletion took, the last one last: restored while the dialog is open.
  std::vector<std::vector<store::Address>> deleted_;
  bool nothingFound_ = false;
  bool shown_ = false;
  bool settingWidths_ = false;
  bool widthsSetByUser_ = false;
  // The controls' places at the template's size; the list and its panel grow with the window.
  QSize laidOutFor_;
  std::vector<std::pair<int, QRect>> places_;
  platform::Rect panel_;
};

}  // namespace app
