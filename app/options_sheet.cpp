#include "app/options_sheet.h"

#include "app/option_page0.h"
#include "app/option_page1.h"
#include "app/settings_messages.h"
#include "form/money_fee.h"
#include "res/strings.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"

namespace app {
namespace {

constexpr int kCaptionStringId = 139;

// OK writes the three values in one write; when the file cannot be written the sheet says why
// and stays open with the typed values.
class COptionsSheet : public ui::CBgPropertySheet {
 public:
  COptionsSheet(const COptionPage0& page0, const COptionPage1& page1, QWidget* parent)
      : ui::CBgPropertySheet(res::LoadString(kCaptionStringId).value_or(""), parent, 0), page0_(page0), page1_(page1) {}

  bool OnApply() override {
    namespace keys = settings::keys;
    settings::Changes changes;
    changes.Set(keys::kJustifyX, page0_.offsetX).Set(keys::kJustifyY, page0_.offsetY).Set(keys::kGebuehr, page1_.fee);
    const settings::WriteResult written = CDataIni().Write(changes);
    if (!written) ShowSettingsWriteError(written, this);
    return static_cast<bool>(written);
  }

 private:
  const COptionPage0& page0_;
  const COptionPage1& page1_;
};

}  // namespace

bool RunOptionsSheet(QWidget* parent, FormKind shownKind) {
  namespace keys = settings::keys;
  const CachedDataIni ini;
  // The pages outlive the sheet, which only borrows them.
  COptionPage0 page0;
  COptionPage1 page1;
  page0.offsetY = ini.Get(keys::kJustifyY);
  page0.offsetX = ini.Get(keys::kJustifyX);
  page0.formKind = shownKind;
  page1.fee = ReadFee(ini).fee;
  COptionsSheet sheet(page0, page1, parent);
  sheet.AddPage(&page0);
  sheet.AddPage(&page1);
  return sheet.DoModal() == platform::kDialogOk;
}

}  // namespace app
