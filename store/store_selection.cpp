// Which store the program folder uses: the one place that knows both stores.
#include "store/address_store.h"

#include <algorithm>

#include "settings/data_ini.h"
#include "store/file/file_address_store.h"
#include "store/postgres/pg_address_store.h"
#include "text/char_class.h"

namespace store {

std::unique_ptr<AddressStore> MakeAddressStore(const std::string& connection) {
  if (connection.empty()) return std::make_unique<FileAddressStore>();
  // Nothing or nonsense gives the default; an hour is more than anyone waits at a counter.
  int32_t wait = CDataIni().Get(settings::keys::kAdressdatenbankWartezeit);
  if (wait <= 0) wait = settings::keys::kAdressdatenbankWartezeit.def;
  return std::make_unique<PgAddressStore>(connection, std::min(wait, int32_t{3600}));
}

AddressStore& GetFileAddressStore() {
  static FileAddressStore store;
  return store;
}

AddressStore& GetAddressStore() {
  // The connection is kept while the key stays the same; "data.ini" is read at every call, as
  // every setting of the program is.
  static std::string current;
  static std::unique_ptr<AddressStore> server;
  // Leading and trailing blanks of a value typed by hand into "data.ini" mean nothing.
  const std::string stored = CDataIni().Get(settings::keys::kAdressdatenbank);
  const std::string connection(text::TrimBlanks(stored));
  if (connection.empty()) return GetFileAddressStore();
  if (!server || connection != current) {
    server = MakeAddressStore(connection);
    current = connection;
  }
  return *server;
}

}  // namespace store
