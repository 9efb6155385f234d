#pragma once
// One connection to the PostgreSQL server of the address database, through libpq. Opens on first
// use with a 5-second connect time-out; the password comes only from ~/.pgpass or PGPASSWORD,
// never from the connection string, and no message ever repeats the connection string's values
// beyond host, port, service and database. Every statement waits for a lock at most the
// configured time (lock_timeout) and, but for the bulk statements that lift it, runs at most three
// times that long (statement_timeout); a session left idle inside a transaction is ended by the server, so a
// stuck client never holds the numbering for ever.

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
  // The server's primary message (UTF-8), without severity or position.
  std::string Error() const;
  PGresult* Get() const { return result_.get(); }

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> result_{nullptr, &PQclear};
};

// A statement failed: the reason, worded for the user (code page 1252), its SQLSTATE, whether the
// connection broke, and whether a COMMIT had been sent before (then the server may have kept the
// transaction although no answer came).
struct Failure {
  std::string reason;
  std::string state;
  bool connectionLost = false;
  bool commitSent = false;
  // The lock or statement time-out: the reason continues "Die Adressdatenbank (…) ".
  bool timedOut = false;
};

// How Run went: done, not done (the server kept nothing), or not known (the connection broke
// after the COMMIT was sent and the server could not be asked afterwards).
enum class Outcome { kDone, kNotDone, kUnknown };

// What Run does after the connection broke. kRepeat: the work once more on a new connection (the
// work must be safe to repeat: it first looks whether it was done). kAskAfterCommit: only when
// the COMMIT had been sent, the work once more with Checking() true, to find out whether the
// first one was kept; it must then do nothing but look.
enum class Retry { kRepeat, kAskAfterCommit };

class Connection {
 public:
  // The connection string as it stands in "data.ini" (keywords or a postgresql:// URI) and the
  // longest wait for a lock or a statement, in seconds.
  Connection(std::string conninfo, int waitSeconds);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Where the addresses are, for messages: "Server „host“, Datenbank „db“" or "Server des
  // Dienstes „name“" (code page 1252).
  std::string Where() const;
  int WaitSeconds() const { return waitSeconds_; }
  // A statement that runs this long without waiting for a lock: a server in trouble.
  int StatementSeconds() const { return 3 * waitSeconds_; }
  // Connects when not connected. False with the German reason in `error`.
  bool Connect(std::string& error);

  // Runs work, which sends statements through Exec and returns false on a failure (left in
  // `failure`). A broken connection is handled as `retry` says; the message of a failure is in
  // `error`, and `last` (when given) gets the failure itself.
  Outcome Run(const std::function<bool(Connection&, Failure&)>& work, std::string& error, Retry retry,
              Failure* last = nullptr);
  // During the second run of kAskAfterCommit: the work only looks whether the first was kept.
  bool Checking() const { return checking_; }

  // A statement with text parameters ($1, $2, ...; nullopt for NULL), results as text.
  Result Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});
  // Exec that reports a failure into `failure`; empty Result on failure.
  bool Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params, Result& result,
            Failure& failure);
  bool Exec(const std::string& sql, Failure& failure);
  // Sends COMMIT; from here on a broken connection leaves the outcome open.
  bool Commit(Failure& failure);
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
  void Drop();

  std::string conninfo_;
  int waitSeconds_;
  PGconn* conn_ = nullptr;
  bool checking_ = false;
};

// Escapes text for COPY's text format (backslash, tab, line ends).
std::string CopyField(const std::string& utf8);

// A client-chosen mark for one change, kept with it on the server, by which a new connection
// finds out whether a change whose COMMIT answer was lost was kept (32 hex digits).
std::string NewToken();

}  // namespace store::pg
