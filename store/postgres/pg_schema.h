#pragma once
// The tables of the address database, created by the program on first use. The version table
// tells later versions of the program what to migrate.

#include "store/postgres/pg_connection.h"

namespace store::pg {

// 1: the first tables; 2: borvenda_extern_frei; 3: borvenda_erledigt; 4: suche spells umlauts
// out; 5: the journal of printed forms.
inline constexpr int kSchemaVersion = 6;
// Advisory lock keys: one for creating the tables, one held while numbers are chosen.
inline constexpr long long kSchemaLockKey = 0x426F7276'0001LL;
inline constexpr long long kNumberingLockKey = 0x426F7276'0002LL;

// Creates what is missing or brings an older version up to this one, under the schema lock;
// fails for a database of a newer version.
bool EnsureSchema(Connection& connection, Failure& failure);

}  // namespace store::pg
