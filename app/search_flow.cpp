#include "app/search_flow.h"

#include <iterator>

#include "app/store_call.h"
#include "app/suchen_auswahl_dlg.h"
#include "app/suchen_dlg.h"
#include "platform/widgets/message_box.h"
#include "store/address.h"
#include "store/address_store.h"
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

// The address's texts in the order of the entry's (kEntryTextFields).
constexpr std::string AddressEntry::* kAddressTexts[] = {
    &AddressEntry::name,  &AddressEntry::name2,      &AddressEntry::strasse,     &AddressEntry::stadt,
    &AddressEntry::land,  &AddressEntry::verwendung, &AddressEntry::verwendung2, &AddressEntry::datum,
};
static_assert(std::size(kAddressTexts) == kEntryTextFields.size());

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
  store::Lookup found = store::Lookup::kFailed;
  CallAddressStore([&](store::AddressStore& addresses) { found = addresses.Find(choice.selectedNumber, record); });
  if (found != store::Lookup::kFound) return false;
  LoadAddressIntoEntry(record, entry);
  return true;
}

void LoadAddressIntoEntry(const CAddressRecord& record, FormEntry& entry) {
  const AddressEntry address{record.GetName(),  record.GetName2(),      record.GetStrasse(),
                             record.GetStadt(), record.GetLand(),       record.GetVerwendung(),
                             record.GetVerwendung2(), record.GetEinlieferungsdatum()};
  for (size_t i = 0; i < kEntryTextFields.size(); ++i) entry.*kEntryTextFields[i].member = address.*kAddressTexts[i];
  entry.betrag = 0;
  entry.loadedNumber = record.Nummer;
}

AddressEntry ToAddressEntry(const FormEntry& entry) {
  AddressEntry address;
  for (size_t i = 0; i < kEntryTextFields.size(); ++i) address.*kAddressTexts[i] = entry.*kEntryTextFields[i].member;
  return address;
}

}  // namespace app
