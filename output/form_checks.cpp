/*
 * Checks done before printing that report failure as a FailureMessage, with any path kept in the
 * file slot between the code-page-1252 text and its tail. CheckFee yields the fee that
 * CheckEntryAmount then counts against the amount boxes. The fit checks compose each form of an
 * entry in turn, a parcel form followed by its voucher, and gather their findings together.
 */
#include "output/form_checks.h"

#include <utility>

#include "form/bank_data_check.h"
#include "form/compose.h"
#include "form/money.h"
#include "form/money_fee.h"
#include "settings/cached_data_ini.h"
#include "settings/data_ini.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace output {

bool CheckFee(Cents& fee, FailureMessage& message) {
  const FeeSetting setting = ReadFee(CDataIni());
  fee = setting.fee;
  if (setting.valid) return true;
  // The data.ini path goes into the file slot, so it keeps its file-system spelling and is never
  // converted to code page 1252.
  message = {std::string("Die Gebühr „"_cp) + setting.stored + std::string("“ in "_cp), CDataIni().GetFilePath(),
             std::string(" ist ungültig: erlaubt sind ganze Cent von 0 bis "_cp) + std::to_string(MaxFormAmount()) +
                 std::string(". Bitte auf der Seite „Optionen“ der Einstellungen korrigieren."_cp)};
  return false;
}

bool CheckEntryAmount(const FormEntry& entry, Cents fee, FailureMessage& message) {
  // Whether the amount fits depends on the kind. FeeOnForm is used only to word the message and
  // yields no fee for a kind that does not print one.
  if (entry.betrag >= 0 && AmountFits(entry.formKind, entry.betrag, fee)) return true;
  const Cents added = FeeOnForm(entry.formKind, fee);
  message = {"Der Betrag " + FormatMoney(entry.betrag) +
             (added > 0 ? std::string(" passt mit der Gebühr von "_cp) + FormatMoney(added) + " nicht"
                        : std::string(" passt nicht")) +
             std::string(" in die Betragsfelder des Formulars (höchstens "_cp) + FormatMoney(MaxFormAmount()) + ")."};
  return false;
}

bool CheckBankData(const std::vector<FormKind>& kinds, FailureMessage& message, std::string_view printAnyway) {
  const CachedDataIni ini;
  std::string faults;
  for (const FormKind kind : kinds) {
    for (const BankDataFault& f : CheckPrintedBankData(kind, ini)) {
      // A fault shared by several kinds is listed once; each sentence gets a leading space so they
      // follow "Ordnung:" in turn.
      if (faults.find(f.sentence) == std::string::npos) faults += " " + f.sentence;
    }
  }
  if (faults.empty()) return true;
  message = {"Die Bankverbindung des Absenders in ", ini.GetFilePath(),
             " ist nicht in Ordnung:" + faults + std::string(" Bitte unter „Meine Adresse“ korrigieren"_cp) +
                 (printAnyway.empty() ? "." : "; " + std::string(printAnyway) + ".")};
  return false;
}

std::vector<CutField> CutFieldsOfEntry(FormEntry entry, const CDataIni& ini, TextFitter& fitter) {
  // Keeps only the cut boxes and drops the small-line findings of the full check.
  return CheckEntryFits(std::move(entry), ini, fitter).cut;
}

FormFindings CheckEntryFits(FormEntry entry, const CDataIni& ini, TextFitter& fitter, bool printed) {
  FormFindings all;
  for (;;) {
    // Each pass composes the form from the current kind, so a parcel's second pass checks the
    // voucher on the copy; `printed` is passed on unchanged.
    FormFindings found = CheckFormFits(ComposeForm(entry, ini, entry.formKind), fitter, printed);
    for (CutField& c : found.cut) all.cut.push_back(std::move(c));
    for (SmallLine& l : found.small) all.small.push_back(std::move(l));
    if (entry.formKind != Nachnahmepaket) return all;
    entry.formKind = Inkassobeleg;
  }
}

}  // namespace output
