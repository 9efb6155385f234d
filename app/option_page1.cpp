/*
 * Property page that exchanges the fee through DDX_Amount and, after the base dialog is set up,
 * fills a read-only label with the address store's description.
 */
#include "app/option_page1.h"

#include "platform/widgets/owner_draw_button.h"
#include "store/address_store.h"
#include "ui/skin/ddx.h"

namespace app {

COptionPage1::COptionPage1() : ui::CBgPropertyPage(kTemplateId) {}

void COptionPage1::DoDataExchange(platform::DataExchange& dx) {
  ui::CBgPropertyPage::DoDataExchange(dx);
  // The fee alone must fit the amount boxes.
  DDX_Amount(dx, kFeeEditId, fee, 0);
}

bool COptionPage1::OnInitDialog() {
  const bool result = ui::CBgPropertyPage::OnInitDialog();
  if (auto* text = dynamic_cast<platform::OwnerDrawButton*>(GetDlgItem(kStoreTextId))) {
    text->SetWindowText(store::GetAddressStore().Description());
  }
  return result;
}

}  // namespace app
