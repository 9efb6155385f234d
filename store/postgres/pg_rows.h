#pragma once
// Addresses as rows of the table "adressen": the columns by name, a row read back into an address,
// an address as named values for a statement or as a line of COPY. Texts travel as UTF-8, dates
// as yyyymmdd numbers (0 = no date), so every value of the file survives the way there and back.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/address.h"
#include "store/postgres/pg_connection.h"

namespace store::pg {

// "nummer, extern, name, ..., gedruckt": the columns an address is read from.
const std::string& Columns();
// The columns of an insert, in the order of AddressValues::All and CopyLine (Columns + suche).
const std::string& InsertColumns();

// The address in a row of a result that holds the columns of Columns(), found by their names
// (the first column of each name).
void AddressFromRow(const Result& result, int row, Address& address);

// Reads "COPY (SELECT Columns() ...) TO STDOUT (FORMAT binary)" message by message, as
// Connection::CopyOut hands them on: the header, then one address per row, then the end mark.
// Binary, so no text needs unescaping and numbers come without parsing; the fields come in the
// order of Columns(), which the statement names.
class CopyRowReader {
 public:
  // Hands every address of the message to `visit`. False when the visitor wants no more or the
  // data is not rows of Columns() (then Bad()).
  bool Read(std::string_view message, const std::function<bool(const Address&)>& visit);
  bool Bad() const { return bad_; }
  // The end mark came: every row was read.
  bool Ended() const { return ended_; }

 private:
  bool ReadRow(std::string_view& data);

  bool headerRead_ = false;
  bool ended_ = false;
  bool bad_ = false;
  Address address_;
};

// The address's values of InsertColumns(), each with its column's name.
class AddressValues {
 public:
  explicit AddressValues(const Address& address);
  // The value of that column (one of InsertColumns()).
  const std::optional<std::string>& Of(std::string_view column) const;
  // All of them, in the order of InsertColumns().
  std::vector<std::optional<std::string>> All() const;

 private:
  std::vector<std::pair<std::string_view, std::optional<std::string>>> values_;
};
std::string CopyLine(const Address& address);

// "SET a = $first, b = $first+1, ..." for the columns given, and their values in that order
// appended to `params`.
std::string SetClause(const AddressValues& values, const std::vector<std::string_view>& columns, int first,
                      std::vector<std::optional<std::string>>& params);

int32_t DateNumber(const CDate& date);
void SetDateNumber(CDate& date, int64_t number);

}  // namespace store::pg
