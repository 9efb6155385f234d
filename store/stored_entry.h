#pragma once
// What became of a printed entry in the address store, the same for the file and the server.

#include <cstdint>
#include <string>

namespace store {

struct StoredEntry {
  int32_t nummer = 0;  // the Nummer of the stored address; 0 when nothing was stored
  std::string reason;  // when nothing was stored: why, as one message for the user (code page 1252)
  bool Stored() const { return nummer > 0; }
};

}  // namespace store
