#include "app/print_flow.h"

#include "app/formular_dlg.h"
#include "app/message_text.h"
#include "app/vimbrel_client.h"
#include "form/money.h"
#include "output/text_fit.h"
#include "platform/message_box.h"
#include "res/strings.h"
#include "settings/data_ini.h"
#include "store/address.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace app {
namespace {

constexpr std::string_view kCutTitle = "<strong>Text zu lang</strong><br>"_cp;
constexpr std::string_view kCutQuestion =
    "<br>Mit OK wird trotzdem gedruckt, und der Text wird am Rand des Feldes abgeschnitten. Mit Abbrechen "
    "können Sie ihn vorher kürzen."_cp;

// A text that does not fit its box even in the smallest print size is named before anything goes
// to the printer; OK prints anyway.
bool CutTextsAccepted(CFormularDlg& window) {
  const CFormCtrl& preview = window.Preview();
  if (!preview.GetLayout()) return true;
  const auto cut = output::ListCutFields(*preview.GetLayout(), window.Entry().formKind, preview.GetMode(),
                                         preview.GetOffsetX(), preview.GetOffsetY());
  if (cut.empty()) return true;
  std::string text(kCutTitle);
  for (const output::CutField& c : cut) text += c.sentence + "<br>";
  text += kCutQuestion;
  return MarkupMessageBox(text, platform::mb::kOkCancel | platform::mb::kIconExclamation) == platform::kIdOk;
}

constexpr int kMessageVoucher = 137;
constexpr int kMessageNegativeAmount = 138;
constexpr int kMessageZeroAmount = 141;
constexpr int kMessageHandWrittenAmount = 143;

// Checks that only a form with an amount needs; false stops the print with the focus on the
// amount.
bool AmountAccepted(CFormularDlg& window) {
  const FormEntry& e = window.Entry();
  if (e.formKind == NormalesPaket) return true;
  if (e.betrag < 0) {
    MarkupMessageBoxId(kMessageNegativeAmount, platform::mb::kOk);
    window.FocusControl(form_ids::kBetrag);
    return false;
  }
  if (e.betrag == 0 && MarkupMessageBoxId(kMessageZeroAmount, platform::mb::kOkCancel) != platform::kIdOk) {
    window.FocusControl(form_ids::kBetrag);
    return false;
  }
  return true;
}

// The letter form's label takes the amount with the fee by hand.
void ShowHandWrittenAmount(const FormEntry& e) {
  const Cents fee = CDataIni().GetInt(settings_keys::kGebuehr, settings_keys::kGebuehrDefault);
  const std::string pattern = res::LoadString(kMessageHandWrittenAmount).value_or("");
  MarkupMessageBox(FormatMessageText(pattern, {FormatAmount(AddCentsSaturated(e.betrag, fee))}), platform::mb::kOk);
}

void PrintVoucher(CFormularDlg& window) {
  FormEntry& e = window.Entry();
  e.formKind = Inkassobeleg;
  window.SelectFormKind(Inkassobeleg);
  if (MarkupMessageBoxId(kMessageVoucher, platform::mb::kOkCancel | platform::mb::kIconInformation) ==
          platform::kIdOk &&
      CutTextsAccepted(window)) {
    window.Preview().PrintForm();
  }
  e.formKind = Nachnahmepaket;
  window.SelectFormKind(Nachnahmepaket);
}

void EmptyEntry(FormEntry& e) {
  e.loadedNumber = 0;
  e.name.clear();
  e.name2.clear();
  e.strasse.clear();
  e.stadt.clear();
  e.land.clear();
  e.verwendung.clear();
  e.verwendung2.clear();
  e.datum.clear();
  e.betrag = 0;
  e.imported = false;
}

}  // namespace

void RunPrintFlow(CFormularDlg& window) {
  FormEntry& e = window.Entry();
  if (!window.UpdateData(true)) return;
  if (!AmountAccepted(window)) return;
  window.ComposeFields();
  if (!CutTextsAccepted(window)) return;
  // Not printed (printer choice cancelled, the job failed): the entry stays for another try.
  if (!window.Preview().PrintForm()) return;

  if (e.formKind == Nachnahmebrief) ShowHandWrittenAmount(e);
  int32_t nummer = 0;
  if (!e.imported) {
    nummer = StoreEntry({e.name, e.name2, e.strasse, e.stadt, e.land, e.verwendung, e.verwendung2, e.datum},
                        e.loadedNumber);
  }
  if (e.formKind == Nachnahmepaket) PrintVoucher(window);
  if (!e.imported) {
    e.lastNummer = nummer;
    CDataIni().WriteInt(settings_keys::kLastNummer, nummer);
  }

  window.ApplyEnableRules();
  EmptyEntry(e);
  window.UpdateData(false);
  window.ComposeFields();
}

}  // namespace app
