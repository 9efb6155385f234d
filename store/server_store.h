#pragma once
// The store on a database server for a connection string, made where the server's client library
// is part of the build (store/postgres/), or by a stand-in that says it is not.

#include <cstdint>
#include <memory>
#include <string>

#include "store/address_store.h"

namespace store {

// waitSeconds: how long a call may wait for the server before it gives up.
std::unique_ptr<AddressStore> MakeServerStore(const std::string& connection, int32_t waitSeconds);

}  // namespace store
