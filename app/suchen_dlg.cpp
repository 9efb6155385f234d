/*
 * Moves the search term between the dialog's edit field and `term`, checked against a 39-character
 * limit.
 */
#include "app/suchen_dlg.h"

#include "platform/widgets/data_exchange.h"

namespace app {

CSuchenDlg::CSuchenDlg(QWidget* parent) : ui::CBgDlg(kTemplateId, parent) {}

void CSuchenDlg::DoDataExchange(platform::DataExchange& dx) {
  platform::DDX_Text(dx, kTermEditId, term);
  platform::DDV_MaxChars(dx, term, kTermLimit);
}

}  // namespace app
