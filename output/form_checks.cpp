#include "output/form_checks.h"

#include <utility>

#include "form/compose.h"
#include "form/money.h"
#include "form/money_fee.h"
#include "settings/data_ini.h"
#include "text/cp1252.h"

namespace output {

bool CheckFee(Cents& fee, std::string& message) {
  const FeeSetting setting = ReadFee(CDataIni());
  fee = setting.fee;
  if (setting.valid) return true;
  message = "Die Gebühr \u201E" + text::ToUtf8(setting.stored) + "\u201C in " + CDataIni().GetFilePath() +
            " ist ungültig: erlaubt sind ganze Cent von 0 bis " + std::to_string(MaxFormAmount()) +
            ". Bitte auf der Seite \u201EOptionen\u201C der Einstellungen korrigieren.";
  return false;
}

bool CheckEntryAmount(const FormEntry& entry, Cents fee, std::string& message) {
  if (entry.betrag >= 0 && AmountFits(entry.formKind, entry.betrag, fee)) return true;
  const Cents added = FeeOnForm(entry.formKind, fee);
  message = "Der Betrag " + text::ToUtf8(FormatFormAmount(entry.betrag)) +
            (added > 0 ? " passt mit der Gebühr von " + text::ToUtf8(FormatFormAmount(added)) + " nicht"
                       : std::string(" passt nicht")) +
            " in die Betragsfelder des Formulars (höchstens " + text::ToUtf8(FormatFormAmount(MaxFormAmount())) +
            " EUR).";
  return false;
}

std::vector<CutField> CutFieldsOfEntry(FormEntry entry, const CDataIni& ini, TextFitter& fitter) {
  std::vector<CutField> cut;
  for (;;) {
    for (CutField& c : ListCutFields(ComposeForm(entry, ini, entry.formKind), fitter))
      cut.push_back(std::move(c));
    if (entry.formKind != Nachnahmepaket) return cut;
    entry.formKind = Inkassobeleg;
  }
}

}  // namespace output
