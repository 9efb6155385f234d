#pragma once
// The page "Optionen", second of the options sheet (template 140): the transfer fee added to the
// amount, and which address store is in use (read-only).

#include "form/money.h"
#include "ui/skin/bg_dlg.h"

namespace app {

class COptionPage1 : public ui::CBgPropertyPage {
 public:
  static constexpr int kTemplateId = 140;
  static constexpr int kFeeEditId = 1042;
  static constexpr int kStoreTextId = 1044;  // read-only: where the addresses are stored

  COptionPage1();

  void DoDataExchange(platform::DataExchange& dx) override;
  bool OnInitDialog() override;

  Cents fee = 200;  // "Gebuehr"
};

}  // namespace app
