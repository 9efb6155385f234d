#include "store/postgres/pg_connection.h"

#include <algorithm>
#include <cstdlib>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store::pg {
namespace {

using namespace text::literals;

std::string Str(std::string_view cp1252) { return std::string(cp1252); }

// libpq's messages end in a line break and may span lines; the first line names the cause.
std::string FirstLine(const char* message) {
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  const size_t cut = s.find('\n');
  if (cut != std::string::npos) s.resize(cut);
  return text::FromUtf8Lossy(s);
}

struct Options {
  std::string host, port, dbname, user;
  bool password = false;
  std::string error;  // the string could not be read
};

Options Parse(const std::string& conninfo) {
  Options options;
  char* error = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &error);
  if (!parsed) {
    options.error = FirstLine(error ? error : "?");
    PQfreemem(error);
    return options;
  }
  for (PQconninfoOption* o = parsed; o->keyword; ++o) {
    if (!o->val || !*o->val) continue;
    const std::string key = o->keyword;
    if (key == "host" || (key == "hostaddr" && options.host.empty())) options.host = o->val;
    if (key == "port") options.port = o->val;
    if (key == "dbname") options.dbname = o->val;
    if (key == "user") options.user = o->val;
    if (key == "password") options.password = true;
  }
  PQconninfoFree(parsed);
  return options;
}

}  // namespace

bool Result::Ok() const {
  if (!result_) return false;
  const ExecStatusType status = PQresultStatus(result_.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN;
}

int64_t Result::Int(int row, int column) const { return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10); }

std::string Result::State() const {
  const char* state = result_ ? PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE) : nullptr;
  return state ? state : "";
}

std::string Result::Error() const { return FirstLine(result_ ? PQresultErrorMessage(result_.get()) : nullptr); }

Connection::Connection(std::string conninfo) : conninfo_(std::move(conninfo)) {}

Connection::~Connection() {
  if (conn_) PQfinish(conn_);
}

std::string Connection::Where() const {
  const Options options = Parse(conninfo_);
  std::string host = options.host.empty() ? "localhost" : options.host;
  if (!options.port.empty()) host += ":" + options.port;
  std::string where = Str("Server „"_cp) + text::FromUtf8Lossy(host) + Str("“"_cp);
  if (!options.dbname.empty()) where += Str(", Datenbank „"_cp) + text::FromUtf8Lossy(options.dbname) + Str("“"_cp);
  return where;
}

bool Connection::Connect(std::string& error) {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
  if (conn_) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
  const Options options = Parse(conninfo_);
  if (!options.error.empty()) {
    error = Str("Die Angabe „Adressdatenbank“ in data.ini ist keine gültige Verbindungsangabe: "_cp) + options.error;
    return false;
  }
  if (options.password) {
    // A password in a plain settings file would be readable by anyone who can read the folder.
    error = Str("Die Angabe „Adressdatenbank“ in data.ini enthält ein Kennwort. Das Kennwort gehört in die Datei "
                "~/.pgpass (oder in PGPASSWORD), nicht in data.ini; es wurde keine Verbindung aufgebaut."_cp);
    return false;
  }
  // The time-out after the connection string, so that it always holds.
  const char* keys[] = {"dbname", "client_encoding", "application_name", "connect_timeout", nullptr};
  const char* values[] = {conninfo_.c_str(), "UTF8", "borvenda", "5", nullptr};
  conn_ = PQconnectdbParams(keys, values, 1);
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    error = Str("Die Adressdatenbank ("_cp) + Where() + Str(") ist nicht erreichbar: "_cp) +
            (conn_ ? FirstLine(PQerrorMessage(conn_)) : Str("zu wenig Speicher"_cp));
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    return false;
  }
  return true;
}

bool Connection::Broken() const { return !conn_ || PQstatus(conn_) != CONNECTION_OK; }

bool Connection::Run(const std::function<bool(Connection&, Failure&)>& work, std::string& error) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!Connect(error)) return false;
    Failure failure;
    if (work(*this, failure)) return true;
    Rollback();
    if (!failure.connectionLost || attempt == 1) {
      error = Str("Die Adressdatenbank ("_cp) + Where() + Str(") meldet einen Fehler: "_cp) + failure.reason;
      return false;
    }
    // The server went away (restarted, network): once more on a new connection.
    PQfinish(conn_);
    conn_ = nullptr;
  }
  return false;
}

Result Connection::Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  return Result(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                             nullptr, 0));
}

Failure Connection::FailureOf(const Result& result) const {
  Failure failure;
  failure.connectionLost = Broken();
  failure.reason = result.Get() ? result.Error() : FirstLine(PQerrorMessage(conn_));
  if (failure.reason.empty()) failure.reason = FirstLine(PQerrorMessage(conn_));
  return failure;
}

bool Connection::Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params, Result& result,
                      Failure& failure) {
  result = Exec(sql, params);
  if (result.Ok()) return true;
  failure = FailureOf(result);
  return false;
}

bool Connection::Exec(const std::string& sql, Failure& failure) {
  Result result;
  return Exec(sql, {}, result, failure);
}

bool Connection::CopyIn(const std::string& sql, const std::string& data, Failure& failure) {
  Result start(PQexec(conn_, sql.c_str()));
  if (PQresultStatus(start.Get()) != PGRES_COPY_IN) {
    failure = FailureOf(start);
    return false;
  }
  constexpr size_t kPiece = 1 << 20;
  for (size_t at = 0; at < data.size(); at += kPiece) {
    const size_t n = std::min(kPiece, data.size() - at);
    if (PQputCopyData(conn_, data.data() + at, static_cast<int>(n)) != 1) {
      failure = FailureOf(Result());
      return false;
    }
  }
  if (PQputCopyEnd(conn_, nullptr) != 1) {
    failure = FailureOf(Result());
    return false;
  }
  bool ok = true;
  while (PGresult* r = PQgetResult(conn_)) {
    Result end(r);
    if (!end.Ok()) {
      failure = FailureOf(end);
      ok = false;
    }
  }
  return ok && !Broken();
}

bool Connection::CopyOut(const std::string& sql, const std::function<bool(std::string_view)>& take,
                         Failure& failure) {
  Result start(PQexec(conn_, sql.c_str()));
  if (PQresultStatus(start.Get()) != PGRES_COPY_OUT) {
    failure = FailureOf(start);
    return false;
  }
  bool wanted = true, cancelled = false;
  for (;;) {
    char* data = nullptr;
    const int n = PQgetCopyData(conn_, &data, 0);
    if (n < 0) break;  // -1 at the end, -2 on an error (the result below names it)
    if (wanted) wanted = take(std::string_view(data, static_cast<size_t>(n)));
    PQfreemem(data);
    if (!wanted && !cancelled) {
      cancelled = true;
      // Without the cancel the server would send the rest of a large table for nothing.
      if (PGcancel* cancel = PQgetCancel(conn_)) {
        char ignored[256];
        PQcancel(cancel, ignored, sizeof ignored);
        PQfreeCancel(cancel);
      }
    }
  }
  bool ok = true;
  while (PGresult* r = PQgetResult(conn_)) {
    Result end(r);
    // A cancel that came in time ends the statement with "query_canceled", as asked.
    if (!end.Ok() && !(cancelled && end.State() == "57014")) {
      failure = FailureOf(end);
      ok = false;
    }
  }
  if (ok && Broken()) {
    failure = FailureOf(Result());
    ok = false;
  }
  return ok;
}

bool Connection::Literal(const std::string& utf8, std::string& literal, Failure& failure) {
  char* quoted = PQescapeLiteral(conn_, utf8.data(), utf8.size());
  if (!quoted) {
    failure = FailureOf(Result());
    return false;
  }
  literal = quoted;
  PQfreemem(quoted);
  return true;
}

void Connection::Rollback() {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
    PQclear(PQexec(conn_, "ROLLBACK"));
  }
}

std::string CopyField(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace store::pg
