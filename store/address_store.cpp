#include "store/address_store.h"

namespace store {

ImportOutcome AddressStore::ImportFrom(AddressSource& source) {
  std::vector<Address> records, part;
  records.reserve(source.Count());
  ImportOutcome outcome;
  for (;;) {
    if (!source.Next(4096, part, outcome.error)) return outcome;
    if (part.empty()) break;
    records.insert(records.end(), part.begin(), part.end());
  }
  return Import(records);
}

}  // namespace store
