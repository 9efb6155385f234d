#pragma once
// The eight texts of a stored address in a dialog (template 141), with the form window's limits,
// letter rule and messages. The caller stores what OK leaves in `address`.

#include "store/address.h"
#include "ui/skin/bg_dlg.h"

namespace app {

class CAddressEditDlg : public ui::CBgDlg {
 public:
  static constexpr int kTemplateId = 141;

  explicit CAddressEditDlg(QWidget* parent = nullptr);

  void DoDataExchange(platform::DataExchange& dx) override;
  bool OnInitDialog() override;

  // Set before DoModal; after OK it holds the texts as changed.
  store::Address address;
};

}  // namespace app
