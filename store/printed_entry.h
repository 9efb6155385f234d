#pragma once
// What becomes of a printed entry in the address store, the same for every store: the recalled
// address is updated while it still holds its Nummer (the purpose lines and the date always, its
// changed address lines only when the user agrees), otherwise the entry becomes a new address.

#include <cstdint>
#include <functional>
#include <string>

#include "store/address.h"
#include "store/address_store.h"
#include "store/stored_entry.h"

namespace store {

// The recipient texts of an entry of the main form window (code page 1252).
struct AddressEntry {
  std::string name, name2, strasse, stadt, land, verwendung, verwendung2, datum;
};

// Asks the user whether the changed address lines of a recalled address are to be stored.
// Empty: nobody to ask, and changed address lines are not stored.
using ChangeQuestion = std::function<bool()>;

// Whether the entry's address lines (name to country) differ from the address's, letter case
// aside. Purpose lines and date belong to each consignment and are no change of the address.
bool AddressLinesDiffer(const Address& address, const AddressEntry& entry);
// The entry's texts into the address, each cut to its field.
void CopyEntryTexts(const AddressEntry& entry, Address& address);

// Stores a printed entry: the address loadedNumber (0: none) with today as its print date, or
// a new address created and printed today. The question is asked outside any lock or
// transaction: the user may take a while to answer. With `journal`, the print's row is written
// with the address (JournalWrite); when the address could not be written the row is recorded
// alone, without a Nummer, since the form went out all the same.
StoredEntry StorePrintedEntry(AddressStore& store, const AddressEntry& entry, int32_t loadedNumber,
                              const ChangeQuestion& ask, JournalWrite* journal = nullptr);

}  // namespace store
