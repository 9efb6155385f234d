#pragma once
// One connection to the PostgreSQL server of the address database, through libpq. Opens on first
// use with a 5-second connect time-out; the password comes only from ~/.pgpass or PGPASSWORD,
// never from the connection string. A statement that fails because the connection broke is
// retried once on a new connection (Run).

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store::pg {

// A result of a statement; frees itself.
class Result {
 public:
  Result() = default;
  explicit Result(PGresult* result) : result_(result, &PQclear) {}
  bool Ok() const;
  int Rows() const { return result_ ? PQntuples(result_.get()) : 0; }
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  std::string Text(int row, int column) const { return PQgetvalue(result_.get(), row, column); }
  int64_t Int(int row, int column) const;
  // The SQLSTATE of a failed statement, e.g. "23505".
  std::string State() const;
  std::string Error() const;
  PGresult* Get() const { return result_.get(); }

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> result_{nullptr, &PQclear};
};

// A statement failed: the reason, worded for the user (code page 1252), and whether the
// connection broke (then Run retries once).
struct Failure {
  std::string reason;
  bool connectionLost = false;
};

class Connection {
 public:
  // The connection string as it stands in "data.ini" (keywords or a postgresql:// URI).
  explicit Connection(std::string conninfo);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Where the addresses are, for messages: "Server „host“, Datenbank „db“" (code page 1252).
  std::string Where() const;
  // Connects when not connected. False with the German reason in `error`.
  bool Connect(std::string& error);

  // Runs work, which sends statements through Exec and returns false on a failure (left in
  // `failure`). A broken connection is opened again once and the work repeated.
  bool Run(const std::function<bool(Connection&, Failure&)>& work, std::string& error);

  // A statement with text parameters ($1, $2, ...; nullopt for NULL), results as text.
  Result Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});
  // Exec that reports a failure into `failure`; empty Result on failure.
  bool Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params, Result& result,
            Failure& failure);
  bool Exec(const std::string& sql, Failure& failure);
  // Rows into COPY ... FROM STDIN (text format), all at once.
  bool CopyIn(const std::string& sql, const std::string& data, Failure& failure);
  // The data of COPY ... TO STDOUT, one statement, handed on message by message as the server
  // sends it (one row each), so a large table never sits in memory. `take` returning false ends
  // the statement early: it is cancelled on the server and the rest read past.
  bool CopyOut(const std::string& sql, const std::function<bool(std::string_view)>& take, Failure& failure);
  // Text as a quoted SQL literal, for statements that take no parameters (COPY).
  bool Literal(const std::string& utf8, std::string& literal, Failure& failure);
  // Ends an open transaction without keeping anything.
  void Rollback();

  bool Broken() const;

 private:
  Failure FailureOf(const Result& result) const;

  std::string conninfo_;
  PGconn* conn_ = nullptr;
};

// Escapes text for COPY's text format (backslash, tab, line ends).
std::string CopyField(const std::string& utf8);

}  // namespace store::pg
