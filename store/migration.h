#pragma once
// Copies every address of the address file, with its Nummer, Extern and dates, into another
// store that holds none yet: all or nothing. The numbering of the target goes on from the highest
// Nummer the file has ever given.

#include "store/address_store.h"

namespace store {

struct Migration {
  bool sourceMissing = false;  // there is no address file (error says so)
  ImportOutcome outcome;
};

Migration MigrateAddressFile(AddressStore& target);

}  // namespace store
