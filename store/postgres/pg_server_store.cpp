/*
 * Builds a new PgAddressStore for each call, passing connection and wait time unchanged.
 */
#include "store/postgres/pg_address_store.h"
#include "store/server_store.h"

namespace store {

std::unique_ptr<AddressStore> MakeServerStore(const std::string& connection, int32_t waitSeconds) {
  return std::make_unique<PgAddressStore>(connection, waitSeconds);
}

}  // namespace store
