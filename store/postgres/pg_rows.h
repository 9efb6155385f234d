#pragma once
// Addresses as rows of the table "adressen": the column list, a row read back into a record,
// a record as statement parameters or as a line of COPY. Texts travel as UTF-8, dates as
// yyyymmdd numbers (0 = no date), so every value of the file survives the way there and back.

#include <optional>
#include <string>
#include <vector>

#include "store/address.h"
#include "store/postgres/pg_connection.h"

namespace store::pg {

// "nummer, extern, name, ..., gedruckt" in the order RecordFromRow reads.
extern const char* const kColumns;
// The columns of an insert in the order RecordParams and CopyLine give them (kColumns + suche).
extern const char* const kInsertColumns;
constexpr int kColumnCount = 14;

void RecordFromRow(const Result& result, int row, CAddressRecord& record);
// The values of kInsertColumns.
std::vector<std::optional<std::string>> RecordParams(const CAddressRecord& record);
std::string CopyLine(const CAddressRecord& record);

int32_t DateNumber(const CDate& date);
void SetDateNumber(CDate& date, int64_t number);

}  // namespace store::pg
