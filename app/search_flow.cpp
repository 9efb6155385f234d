#include "app/search_flow.h"

#include "app/suchen_auswahl_dlg.h"
#include "app/suchen_dlg.h"
#include "store/address_store.h"

namespace app {

bool RunAddressSearch(QWidget* parent, FormEntry& entry) {
  CSuchenDlg termDialog(parent);
  if (termDialog.DoModal() != platform::kDialogOk) return false;
  CSuchenAuswahlDlg choice(parent);
  choice.term = termDialog.term;
  if (choice.DoModal() != platform::kDialogOk) return false;
  CAddressRecord record;
  if (store::GetAddressStore().Find(choice.selectedNumber, record) != store::Lookup::kFound) return false;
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
