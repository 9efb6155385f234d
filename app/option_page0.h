#pragma once
// The page "Druckoptionen", first of the options sheet (template 139): the print offsets in
// millimetres and "Testseite drucken". The arrows step within -20 ... 20; a typed value is taken
// as it is, in whole millimetres: a comma or point is refused with a message.

#include <cstdint>

#include "form/form_kind.h"
#include "ui/skin/bg_dlg.h"

namespace app {

class COptionPage0 : public ui::CBgPropertyPage {
 public:
  static constexpr int kTemplateId = 139;
  static constexpr int kOffsetYEditId = 1036;
  static constexpr int kOffsetYUpDownId = 1038;
  static constexpr int kOffsetXEditId = 1039;
  static constexpr int kOffsetXUpDownId = 1040;
  static constexpr int kTestPageButtonId = 1041;
  static constexpr int32_t kStepLimit = 20;

  COptionPage0();

  void DoDataExchange(platform::DataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int id, int code) override;
  bool OnNotify(int id, int code, int value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  int32_t offsetX = 0;  // "JUSTIFY_X", mm
  int32_t offsetY = 0;  // "JUSTIFY_Y", mm
  // The form shown in the window: "Testseite drucken" prints its calibration sheet.
  FormKind formKind = Nachnahmebrief;
};

}  // namespace app
