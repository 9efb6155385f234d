#pragma once
// The address tool's check of the address database: what a hand or another program may have
// left in the tables that the store's own writes never leave. Duplicate and non-positive
// numbers (a dropped key), dates that are no dates, texts longer than their field (a widened
// column), a counter below the highest number held, an Extern counter that passes Externs no
// address holds, a missing primary key. The repair mends all of these in one transaction under
// the numbering lock: new numbers for the second and later rows of a number, no date for a bad
// one, texts cut to their field, the counters set from the rows, the key put back.

#include <string>

#include "store/address_store.h"
#include "store/postgres/pg_connection.h"

namespace store::pg {

struct CheckFindings {
  int64_t count = 0;
  int64_t highestGiven = 0;
  std::vector<std::string> faults;   // one line each, code page 1252
  std::vector<std::string> repairs;  // what the repair did
};

// Reads (and with repair, mends) inside one transaction it begins and ends itself.
bool CheckTables(Connection& c, Failure& f, bool repair, CheckFindings& findings);

}  // namespace store::pg
