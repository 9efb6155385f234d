#pragma once
// Addresses as rows of the table "adressen": the column list, a row read back into a record,
// a record as statement parameters or as a line of COPY. Texts travel as UTF-8, dates as
// yyyymmdd numbers (0 = no date), so every value of the file survives the way there and back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/address.h"
#include "store/postgres/pg_connection.h"

namespace store::pg {

// "nummer, extern, name, ..., gedruckt" in the order RecordFromRow reads.
extern const char* const kColumns;
// The columns of an insert in the order RecordParams and CopyLine give them (kColumns + suche).
extern const char* const kInsertColumns;
constexpr int kColumnCount = 14;

// The columns of kColumns from column `first` on.
void RecordFromRow(const Result& result, int row, CAddressRecord& record, int first = 0);

// Reads "COPY (SELECT kColumns ...) TO STDOUT (FORMAT binary)" message by message, as
// Connection::CopyOut hands them on: the header, then one address per row, then the end mark.
// Binary, so no text needs unescaping and numbers come without parsing.
class CopyRowReader {
 public:
  CopyRowReader();
  // Hands every address of the message to `visit`. False when the visitor wants no more or the
  // data is not rows of kColumns (then Bad()).
  bool Read(std::string_view message, const std::function<bool(const CAddressRecord&)>& visit);
  bool Bad() const { return bad_; }
  // The end mark came: every row was read.
  bool Ended() const { return ended_; }

 private:
  bool ReadRow(std::string_view& data);

  bool headerRead_ = false;
  bool ended_ = false;
  bool bad_ = false;
  CAddressRecord blank_;  // copied into each row: cheaper than Clear(), which reads the clock
  CAddressRecord record_;
};
// The values of kInsertColumns.
std::vector<std::optional<std::string>> RecordParams(const CAddressRecord& record);
std::string CopyLine(const CAddressRecord& record);

int32_t DateNumber(const CDate& date);
void SetDateNumber(CDate& date, int64_t number);

}  // namespace store::pg
