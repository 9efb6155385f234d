/*
 * Asks before printing forms whose printed bank data fails its check, and remembers the fault text
 * the user accepted for the rest of the run.
 */
#include "app/bank_data_warning.h"

#include <string>

#include "form/bank_data_check.h"
#include "platform/widgets/message_box.h"
#include "settings/data_ini.h"
#include "text/cp1252_literal.h"

namespace app {

using namespace text::literals;

bool BankDataAccepted(const std::vector<FormKind>& kinds, QWidget* parent) {
  // The faults the user already let print in this run.
  static std::string acceptedFaults;
  const CDataIni ini;
  std::string faults;
  for (const FormKind kind : kinds) {
    for (const BankDataFault& f : CheckPrintedBankData(kind, ini)) {
      // A sentence found for several kinds is listed only once.
      if (faults.find(f.sentence) == std::string::npos) faults += f.sentence + "\n";
    }
  }
  // No question when there is no fault or when the text matches the accepted one exactly; any
  // other set of faults, even a smaller one, asks again.
  if (faults.empty() || faults == acceptedFaults) return true;
  const std::string text =
      std::string("Die Bankverbindung des Absenders ist nicht in Ordnung:\n\n"_cp) + faults +
      std::string(
          "\nSo gedruckt, kann das Geld nicht ankommen. Bitte unter „Meine Adresse“ korrigieren.\n\n"
          "Mit OK wird trotzdem gedruckt, und bis zum Programmende wird danach nicht mehr gefragt."_cp);
  if (platform::MessageBox(text, platform::mb::kOkCancel | platform::mb::kIconExclamation, parent) != platform::kIdOk)
    return false;
  // Kept only after OK; Cancel leaves the earlier accepted text as it was.
  acceptedFaults = faults;
  return true;
}

}  // namespace app
