#include "app/options_sheet.h"

#include "app/option_page0.h"
#include "app/option_page1.h"
#include "form/money_fee.h"
#include "res/strings.h"
#include "settings/data_ini.h"

namespace app {
namespace {

constexpr int kCaptionStringId = 139;

}  // namespace

bool RunOptionsSheet(QWidget* parent, FormKind shownKind) {
  namespace keys = settings_keys;
  CDataIni ini;
  // The pages outlive the sheet, which only borrows them.
  COptionPage0 page0;
  COptionPage1 page1;
  page0.offsetY = ini.GetInt(keys::kJustifyY, keys::kJustifyDefault);
  page0.offsetX = ini.GetInt(keys::kJustifyX, keys::kJustifyDefault);
  page0.formKind = shownKind;
  page1.fee = ReadFee(ini).fee;
  ui::CBgPropertySheet sheet(res::LoadString(kCaptionStringId).value_or(""), parent, 0);
  sheet.AddPage(&page0);
  sheet.AddPage(&page1);
  if (sheet.DoModal() != platform::kDialogOk) return false;
  ini.WriteInt(keys::kJustifyX, page0.offsetX);
  ini.WriteInt(keys::kJustifyY, page0.offsetY);
  ini.WriteInt(keys::kGebuehr, page1.fee);
  return true;
}

}  // namespace app
