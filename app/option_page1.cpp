#include "app/option_page1.h"

#include "ui/skin/ddx.h"

namespace app {

COptionPage1::COptionPage1() : ui::CBgPropertyPage(kTemplateId) {}

void COptionPage1::DoDataExchange(platform::DataExchange& dx) {
  ui::CBgPropertyPage::DoDataExchange(dx);
  // The fee alone must fit the amount boxes.
  DDX_Amount(dx, kFeeEditId, fee, GetCurrency(), 0);
}

}  // namespace app
