#include "store/migration.h"

#include "store/file/file_address_store.h"
#include "text/cp1252_literal.h"

namespace store {

using namespace text::literals;

Migration MigrateAddressFile(AddressStore& target) {
  Migration migration;
  FileAddressStore source;
  std::string message;
  if (source.Open(AddressStore::Access::kRead, message) != AddressStore::OpenState::kReady) {
    migration.sourceMissing = true;
    migration.outcome.error = message;
    return migration;
  }
  std::vector<CAddressRecord> records;
  int32_t highest = 0;
  const bool read = source.List([&records](const CAddressRecord& r) {
    records.push_back(r);
    return true;
  });
  if (!read || !source.HighestGiven(highest, message)) {
    migration.outcome.error =
        std::string("Die Adressdatei konnte nicht vollständig gelesen werden (gesperrt oder Lesefehler)."_cp);
    return migration;
  }
  migration.outcome = target.TakeOver(records, highest);
  return migration;
}

}  // namespace store
