#pragma once
// Copies every address of the address file, with its Nummer, Extern and dates, into another
// store that holds none yet: all or nothing. The numbering of the target goes on from the highest
// Nummer the file has ever given.

#include <cstdint>
#include <string>

#include "store/address_store.h"

namespace store {

struct Migration {
  bool sourceMissing = false;  // there is no address file (error says so)
  ImportOutcome outcome;
};

Migration MigrateAddressFile(AddressStore& target);

// The journal between the file "daten/journal.dat" and the journal table of the address database
// that "data.ini" names: every row with its Lfd, time and state, all or nothing, into a journal
// that holds no rows, or that holds exactly these (then nothing is written and `same` is set).
struct JournalMigration {
  uint64_t rows = 0;  // the rows taken over
  bool same = false;  // the target held exactly these rows already
  std::string error;  // why nothing was taken over (code page 1252)
};
enum class JournalDirection { kToServer, kToFile };
JournalMigration MigrateJournal(JournalDirection direction);

}  // namespace store
