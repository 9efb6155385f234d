#include "app/search_flow.h"

#include "app/suchen_auswahl_dlg.h"
#include "app/suchen_dlg.h"
#include "platform/message_box.h"
#include "store/address.h"
#include "text/cp1252_literal.h"

namespace app {
namespace {

using namespace text::literals;

// The term as the user typed it (code page 1252).
std::string NothingFoundText(const std::string& term) {
  std::string text = "Keine Adresse gefunden.\n";
  if (term.empty()) return text + "Es sind keine Adressen gespeichert.";
  return text + std::string("Keine gespeicherte Adresse enthält „"_cp) + term + std::string("“."_cp);
}

}  // namespace

bool RunAddressSearch(QWidget* parent, FormEntry& entry) {
  CSuchenDlg termDialog(parent);
  if (termDialog.DoModal() != platform::kDialogOk) return false;
  CSuchenAuswahlDlg choice(parent);
  choice.term = termDialog.term;
  if (choice.DoModal() != platform::kDialogOk) {
    if (choice.NothingFound()) {
      platform::MessageBox(NothingFoundText(termDialog.term), platform::mb::kOk | platform::mb::kIconInformation, parent);
    }
    return false;
  }
  CAddressRecord record;
  if (!record.FindByNummer(choice.selectedNumber)) return false;
  LoadAddressIntoEntry(record, entry);
  return true;
}

void LoadAddressIntoEntry(const CAddressRecord& record, FormEntry& entry) {
  entry.name = record.GetName();
  entry.name2 = record.GetName2();
  entry.strasse = record.GetStrasse();
  entry.stadt = record.GetStadt();
  entry.land = record.GetLand();
  entry.verwendung = record.GetVerwendung();
  entry.verwendung2 = record.GetVerwendung2();
  entry.datum = record.GetEinlieferungsdatum();
  entry.betrag = 0;
  entry.loadedNumber = record.Nummer;
}

}  // namespace app
