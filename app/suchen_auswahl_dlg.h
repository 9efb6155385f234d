#pragma once
// The stored addresses that hold a term, in a sortable list (template 137): the user picks one
// or deletes addresses. A single match is taken without showing the dialog.

#include <QPointer>
#include <cstdint>
#include <string>

#include "ui/controls/sort_list_ctrl.h"
#include "ui/skin/bg_dlg.h"

class QWidget;

namespace app {

class CSuchenAuswahlDlg : public ui::CBgDlg {
 public:
  static constexpr int kTemplateId = 137;
  static constexpr int kListId = 1031;
  static constexpr int kDeleteButtonId = 1032;
  static constexpr int kFirstColumnTitle = 1040;
  static constexpr int kRowPicture = 3;
  static constexpr int kMessageNoneChosen = 135;
  static constexpr int kMessageDeleteQuestion = 136;

  explicit CSuchenAuswahlDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int id, int code) override;

  // Set by the caller before DoModal (code page 1252); lower-cased by OnInitDialog.
  std::string term;
  // The Nummer of the chosen address after DoModal returned OK.
  int32_t selectedNumber = 0;

  // Whether the dialog ended at once because no stored address holds the term (the file was
  // read whole): the caller says so instead of showing an empty list.
  bool NothingFound() const { return nothingFound_; }

  // The list while the dialog is open; null before and after.
  ui::CSortListCtrl* GetList() const { return list_; }

 private:
  // False when the addresses could not be read to the end (the reason has been shown).
  bool FillList();
  void OnDeleteAddress();

  QPointer<ui::CSortListCtrl> list_;
  bool nothingFound_ = false;
};

}  // namespace app
