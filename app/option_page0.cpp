#include "app/option_page0.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <utility>

#include "output/calibration_sheet.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/up_down.h"
#include "res/strings.h"
#include "text/cp1252_literal.h"
#include "ui/skin/ddx.h"

namespace app {
namespace {

using namespace text::literals;

constexpr int kUnitStringId = 140;
constexpr std::string_view kWholeMillimetres =
    "Die Druckverschiebung wird in ganzen Millimetern eingegeben: nur Ziffern, für eine Verschiebung nach oben "
    "oder links mit einem Minus davor (zum Beispiel 2 oder -3). Komma und Punkt sind nicht möglich."_cp;

}  // namespace

COptionPage0::COptionPage0() : ui::CBgPropertyPage(kTemplateId) {}

void COptionPage0::DoDataExchange(platform::DataExchange& dx) {
  ui::CBgPropertyPage::DoDataExchange(dx);
  const std::string unit = res::LoadString(kUnitStringId).value_or("");
  DDX_IntWithUnit(dx, kOffsetYEditId, offsetY, unit);
  DDX_IntWithUnit(dx, kOffsetXEditId, offsetX, unit);
}

bool COptionPage0::OnInitDialog() {
  ui::CBgPropertyPage::OnInitDialog();
  const std::pair<int, int32_t> upDowns[] = {{kOffsetYUpDownId, offsetY}, {kOffsetXUpDownId, offsetX}};
  for (const auto& [id, offset] : upDowns) {
    if (auto* upDown = dynamic_cast<platform::UpDown*>(GetDlgItem(id))) {
      upDown->SetRange(-kStepLimit, kStepLimit);
      upDown->SetPos(offset);
    }
  }
  // Offsets shift the print up or left too: a minus can be typed. A comma or point would only
  // be dropped and "1,5" read as 15, so it is refused with a word instead.
  for (int id : {kOffsetYEditId, kOffsetXEditId}) {
    if (auto* edit = dynamic_cast<platform::Edit*>(GetDlgItem(id))) {
      edit->SetLeadingMinus(true);
      edit->installEventFilter(this);
    }
  }
  return true;
}

bool COptionPage0::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A pasted "1,5" is refused whole by the digits rule; it gets the same word as a typed one.
    const QString typed = key->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : key->text();
    if (typed.contains(QLatin1Char(',')) || typed.contains(QLatin1Char('.'))) {
      platform::MessageBox(kWholeMillimetres, platform::mb::kOk | platform::mb::kIconExclamation, this);
      return true;
    }
  }
  return ui::CBgPropertyPage::eventFilter(watched, event);
}

void COptionPage0::OnOK() { UpdateData(true); }

bool COptionPage0::OnCommand(int id, int code) {
  if ((id == kOffsetXEditId || id == kOffsetYEditId) && code == platform::notify::kKillFocus) {
    // Leaving the edit shows the typed number with its unit. The focus has already gone where
    // the user put it.
    if (UpdateData(true)) UpdateData(false);
    return true;
  }
  if (id == kTestPageButtonId && code == platform::notify::kClicked) {
    // The offsets as they stand in the page, typed or stepped, before OK stores them.
    UpdateData(true);
    UpdateData(false);
    std::string error;
    // A sheet the printer did not take is said so, naming the printer and why.
    if (!output::PrintCalibrationSheetJob(formKind, offsetX, offsetY, &error) && !error.empty())
      platform::MessageBox(error, platform::mb::kOk | platform::mb::kIconExclamation);
    return true;
  }
  return ui::CBgPropertyPage::OnCommand(id, code);
}

bool COptionPage0::OnNotify(int id, int code, int value) {
  if (code != platform::notify::kDeltaPos || (id != kOffsetXUpDownId && id != kOffsetYUpDownId)) {
    return ui::CBgPropertyPage::OnNotify(id, code, value);
  }
  UpdateData(true);  // a typed value counts
  int32_t& offset = id == kOffsetXUpDownId ? offsetX : offsetY;
  // Only the direction of the step counts; the arrows never leave -20 ... 20.
  if (value > 0 && offset < kStepLimit) ++offset;
  if (value < 0 && offset >= -kStepLimit + 1) --offset;
  UpdateData(false);
  return true;
}

}  // namespace app
