/*
 * Runs the address search and copies addresses between the stored form and the form entry.
 * RunAddressSearch asks for a term, hands it to the choice dialog, looks up the picked number
 * through CallAddressStore and loads the found address into the entry. LoadAddressIntoEntry and
 * ToAddressEntry copy the eight texts through the member-pointer table below, walked index for
 * index with kEntryTextFields.
 */
#include "app/search_flow.h"

#include <iterator>

#include "app/new_entry.h"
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
  // With an empty term the message says that no addresses are stored at all, rather than naming a
  // term.
  if (term.empty()) return text + "Es sind keine Adressen gespeichert.";
  return text + std::string("Keine gespeicherte Adresse enthält „"_cp) + term + std::string("“."_cp);
}

// The address's texts in the order of the entry's (kEntryTextFields).
using store::AddressEntry;
// Entry i of this table must name the same text as kEntryTextFields[i]; the static_assert checks
// only that the counts match, not the order.
constexpr std::string AddressEntry::*kEntryTexts[] = {
    &AddressEntry::name, &AddressEntry::name2,      &AddressEntry::strasse,     &AddressEntry::stadt,
    &AddressEntry::land, &AddressEntry::verwendung, &AddressEntry::verwendung2, &AddressEntry::datum,
};
static_assert(std::size(kEntryTexts) == kEntryTextFields.size());

}  // namespace

bool RunAddressSearch(QWidget* parent, FormEntry& entry) {
  CSuchenDlg termDialog(parent);
  if (termDialog.DoModal() != platform::kDialogOk) return false;
  CSuchenAuswahlDlg choice(parent);
  choice.term = termDialog.term;
  // The message appears only when the dialog reports that nothing was found; a plain cancel
  // returns false silently.
  if (choice.DoModal() != platform::kDialogOk) {
    if (choice.NothingFound()) {
      platform::MessageBox(NothingFoundText(termDialog.term), platform::mb::kOk | platform::mb::kIconInformation,
                           parent);
    }
    return false;
  }
  store::Address address;
  // found stays kFailed unless the lambda runs and Find sets it, so the entry is only touched
  // after a real hit.
  store::Lookup found = store::Lookup::kFailed;
  CallAddressStore([&](store::AddressStore& addresses) { found = addresses.Find(choice.selectedNumber, address); });
  if (found != store::Lookup::kFound) return false;
  LoadAddressIntoEntry(address, entry);
  return true;
}

void LoadAddressIntoEntry(const store::Address& address, FormEntry& entry) {
  const AddressEntry texts{address.Name, address.Name2,      address.Strasse,     address.Stadt,
                           address.Land, address.Verwendung, address.Verwendung2, address.Einlieferungsdatum};
  // This copy also sets datum from Einlieferungsdatum; the next lines then overwrite it.
  for (size_t i = 0; i < kEntryTextFields.size(); ++i) entry.*kEntryTextFields[i].member = texts.*kEntryTexts[i];
  // The consignment about to be printed is posted today, not on the day of the last one.
  entry.datum = TodaysPostingDate();
  entry.betrag = 0;
  // loadedNumber ties the entry to the stored address, so printing it again updates that address
  // instead of adding a new one.
  entry.loadedNumber = address.Nummer;
  entry.reprintOf = 0;
}

AddressEntry ToAddressEntry(const FormEntry& entry) {
  AddressEntry address;
  for (size_t i = 0; i < kEntryTextFields.size(); ++i) address.*kEntryTexts[i] = entry.*kEntryTextFields[i].member;
  return address;
}

}  // namespace app
