/*
 * Moves a Cents amount between a dialog edit and its member, in whichever direction the exchange
 * runs.
 */
#include "app/ddx_amount.h"

#include "platform/widgets/dialog.h"

namespace app {

void DDX_Amount(platform::DataExchange& dx, int id, Cents& value, std::string_view suffix) {
  QWidget* control = dx.PrepareCtrl(id);
  // With no such control the value is left unchanged.
  if (!control) return;
  if (dx.IsSaving()) {
    value = ParseAmount(platform::GetWindowText(control));
  } else {
    platform::SetWindowText(control, FormatAmountEntry(value, suffix));
  }
}

}  // namespace app
