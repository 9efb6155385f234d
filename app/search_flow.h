#pragma once
// The address search of the main form window (command 32787): the term, the choice from the
// list, and the chosen address loaded into the entry.

#include "form/entry.h"
#include "store/address.h"
#include "store/printed_entry.h"

class QWidget;

namespace app {

// Asks for a term and lets the user pick a matching stored address (a single match is taken
// without the list). True when one was chosen and is still stored: the entry then holds its
// texts (with today's date), the amount 0 and its number as loadedNumber. False leaves the entry
// as it was. The caller shows the entry, recomposes and puts the focus into the amount edit.
bool RunAddressSearch(QWidget* parent, FormEntry& entry);

// A stored address as the entry to print again: its texts but today's posting date, the amount
// 0, its number as loadedNumber ("Letzter" and the search both load it so).
void LoadAddressIntoEntry(const store::Address& address, FormEntry& entry);
// The entry's eight texts as an address to store.
store::AddressEntry ToAddressEntry(const FormEntry& entry);

}  // namespace app
