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
  COptionsSheet(const COptionPage0& printOptions, const COptionPage1& feeOptions, QWidget* parent)
      : ui::CBgPropertySheet(res::LoadString(kCaptionStringId).value_or(""), parent, 0),
        printOptions_(printOptions),
        feeOptions_(feeOptions) {}

  bool OnApply() override {
    namespace keys = settings::keys;
    settings::Changes changes;
    changes.Set(keys::kJustifyX, printOptions_.offsetX)
        .Set(keys::kJustifyY, printOptions_.offsetY)
        .Set(keys::kGebuehr, feeOptions_.fee);
    const settings::WriteResult written = CDataIni().Write(changes);
    if (!written) ShowSettingsWriteError(written, this);
    return static_cast<bool>(written);
  }

 private:
  const COptionPage0& printOptions_;  // "Druckoptionen"
  const COptionPage1& feeOptions_;    // "Optionen"
};

}  // namespace

bool RunOptionsSheet(QWidget* parent, FormKind shownKind) {
  namespace keys = settings::keys;
  const CachedDataIni ini;
  // The pages outlive the sheet, which only borrows them.
  COptionPage0 printOptions;
  COptionPage1 feeOptions;
  printOptions.offsetY = ini.Get(keys::kJustifyY);
  printOptions.offsetX = ini.Get(keys::kJustifyX);
  printOptions.formKind = shownKind;
  feeOptions.fee = ReadFee(ini).fee;
  COptionsSheet sheet(printOptions, feeOptions, parent);
  sheet.AddPage(&printOptions);
  sheet.AddPage(&feeOptions);
  return sheet.DoModal() == platform::kDialogOk;
}

}  // namespace app
