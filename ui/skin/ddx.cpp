/*
 * Dialog data exchange for three kinds of edit field: an integer shown with a unit, a date, and a
 * money amount. Each routine gets the edit control from the exchange and does nothing without one.
 * When loading, it writes the formatted value into the control. When saving, it reads the
 * control's text back. The date and amount routines check that text, and if it is unacceptable
 * they show a German message box on the exchange's dialog and call `dx.Fail()`.
 */
#include "ui/skin/ddx.h"

#include <string>

#include "form/written_amount.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "text/cconv.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

// Loading writes the number, one space and the unit, so 5 with "mm" shows "5 mm". Saving takes
// whatever `text::ReadIntWithUnit` returns; this path has no message and no `Fail`.
void DDX_IntWithUnit(platform::DataExchange& dx, int id, int32_t& value, std::string_view unit) {
  platform::Edit* edit = dx.PrepareEditCtrl(id);
  if (!edit) return;
  if (dx.IsSaving()) {
    value = text::ReadIntWithUnit(platform::GetWindowText(edit));
  } else {
    platform::SetWindowText(edit, std::to_string(value) + " " + std::string(unit));
  }
}

void DDX_DateField(platform::DataExchange& dx, int id, CDate& value) {
  platform::Edit* edit = dx.PrepareEditCtrl(id);
  if (!edit) return;
  if (!dx.IsSaving()) {
    platform::SetWindowText(edit, value.Format());
    return;
  }
  // Only the first 63 characters reach `CDate::Parse`; anything longer is cut first.
  const std::string text = platform::GetWindowText(edit).substr(0, 63);
  // An emptied field clears the date without any message.
  if (text.empty()) {
    value.Clear();
    return;
  }
  CDate parsed;
  if (!parsed.Parse(text)) {
    platform::MessageBox("Bitte geben Sie ein gültiges Datum ein."_cp, platform::mb::kOk, &dx.GetDialog());
    dx.Fail();
  }
  value = parsed;
}

namespace {

// What the user is told when an amount is refused: what was typed, what is accepted, an example.
std::string AmountRefusal(WrittenAmount result, const std::string& typed, Cents fee) {
  // What was typed is cut at 60 characters before it is quoted, so a long entry cannot stretch the
  // message box.
  std::string text = std::string("„"_cp) + typed.substr(0, 60) + std::string("“"_cp);
  switch (result) {
    case WrittenAmount::kAmbiguous:
      text +=
          " ist nicht eindeutig: Punkt oder Komma vor genau drei Ziffern kann Tausender oder Cent "
          "abtrennen.\n\nBitte geben Sie den Betrag mit höchstens zwei Stellen nach dem Komma ein, "
          "zum Beispiel 1234 oder 1.234,00 für tausendzweihundertvierunddreißig Euro."_cp;
      return text;
    case WrittenAmount::kTooLarge:
    // Both labels get the size message; `DDX_Amount` only calls this with a result other than
    // `kOk`.
    case WrittenAmount::kOk: {
      const std::string most = FormatMoney(kMaxFormAmount);
      // With a fee, the text names both the shared limit and the room left for the amount, which
      // is `kMaxFormAmount - fee`; a fee of 5,00 leaves the limit minus 5,00.
      if (fee <= 0) {
        text += " ist zu groß: Die Betragsfelder des Formulars fassen höchstens "_cp;
        text += most + ".";
      } else {
        text += " ist zu groß: Betrag und Gebühr ("_cp;
        text += FormatMoney(fee);
        text += ") zusammen dürfen höchstens "_cp;
        text += most + std::string(" sein, der Betrag also höchstens "_cp) + FormatMoney(kMaxFormAmount - fee) + ".";
      }
      text += "\n\nBitte geben Sie einen kleineren Betrag ein, zum Beispiel 1.250,00.";
      return text;
    }
    // `kInvalid` leaves the switch and gets the generic text below it.
    case WrittenAmount::kInvalid:
      break;
  }
  text +=
      " ist kein gültiger Betrag.\n\nBitte geben Sie den Betrag in Euro mit Ziffern und höchstens "
      "zwei Stellen nach dem Komma ein, zum Beispiel 12,50 oder 1.234,56."_cp;
  return text;
}

}  // namespace

void DDX_Amount(platform::DataExchange& dx, int id, Cents& value, Cents fee) {
  platform::Edit* edit = dx.PrepareEditCtrl(id);
  if (!edit) return;
  if (!dx.IsSaving()) {
    platform::SetWindowText(edit, FormatMoney(value));
    return;
  }
  const std::string typed = platform::GetWindowText(edit);
  Cents cents = 0;
  WrittenAmount result = ParseTypedAmount(typed, cents);
  // A text that parses can still be refused when `FitsFormAmount` rejects it together with the
  // fee; setting the result to `kTooLarge` makes `AmountRefusal` choose the size message.
  if (result == WrittenAmount::kOk && !FitsFormAmount(cents, fee)) result = WrittenAmount::kTooLarge;
  if (result != WrittenAmount::kOk) {
    platform::MessageBox(AmountRefusal(result, typed, fee), platform::mb::kOk | platform::mb::kIconExclamation,
                         &dx.GetDialog());
    dx.Fail();
  }
  value = cents;
}
