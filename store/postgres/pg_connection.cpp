/*
 * Implements the libpq connection the address store talks through. Parse reads the connection
 * string only to refuse a password or a nested string and to build the Where text. Connect opens
 * the session with fixed time-outs and keepalives. Run drives one unit of work: it rolls back on
 * failure and, when the connection broke, reconnects and runs the work a second time as Retry
 * asks. Exec, CopyIn and CopyOut turn each failed statement into a Failure through FailureOf,
 * which words time-outs for the user and carries commitSent forward, so Run can tell a lost COMMIT
 * answer from a plain failure.
 */
#include "store/postgres/pg_connection.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "store/feedback.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store::pg {
namespace {

using namespace text::literals;

// Makes an owned string of a view, such as a _cp literal, so that it can be joined with +.
std::string Str(std::string_view cp1252) { return std::string(cp1252); }

// libpq's own messages put the server's severity inside the text ("…failed: FATAL:  password…");
// a German message shows the reason alone.
std::string WithoutSeverity(std::string s) {
  // Each severity word is removed wherever it occurs, together with its two spaces, so "connection
  // failed: FATAL:  password" becomes "connection failed: password".
  for (const char* severity : {"ERROR:  ", "FATAL:  ", "PANIC:  ", "WARNING:  ", "NOTICE:  "}) {
    // The search starts again from the front after each erase, so repeated occurrences all go.
    for (size_t at; (at = s.find(severity)) != std::string::npos;)
      s.erase(at, std::char_traits<char>::length(severity));
  }
  return s;
}

// libpq's messages end in a line break and may span lines; the first line names the cause.
std::string FirstLine(const char* message) {
  // A null message gives an empty text. Trailing line breaks and spaces are stripped first, so a
  // message ending in "\n" is not cut down to nothing.
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  // E.g. "could not connect\nIs the server running?\n" is first trimmed at the end and then cut
  // here to "could not connect".
  const size_t cut = s.find('\n');
  if (cut != std::string::npos) s.resize(cut);
  // Severity words are removed from the first line only. The server text is UTF-8, since Connect
  // sets client_encoding to UTF8.
  return text::FromUtf8Lossy(WithoutSeverity(s));
}

// rfind(x, 0) == 0 is a starts-with test. A dbname with "=" or a postgres URI scheme would be
// expanded by libpq as a whole connection string.
bool LooksLikeConnectionString(const std::string& value) {
  return value.find('=') != std::string::npos || value.rfind("postgresql://", 0) == 0 ||
         value.rfind("postgres://", 0) == 0;
}

// Holds only what Where and Connect need. A password is recorded as present and its value is never
// kept.
struct Options {
  std::string host, port, dbname, user, service;
  bool password = false;
  // dbname holds a connection string of its own, which libpq would read as one: refused, and
  // never shown, since it may hold anything.
  bool nested = false;
  std::string error;  // the string could not be read (worded without its values)
};

// libpq's parse error names the offending text, which may be a password ("invalid percent-encoded
// token: "Geh%zzeim""). Only an unknown keyword is worth naming: it is left of an "=".
std::string ParseError(const char* message) {
  // Only the two known prefixes are recognised. The keyword between the quote after the prefix and
  // the next quote is named, e.g. "invalid connection option \"hots\"" names hots. With no closing
  // quote the general wording is used.
  const std::string s = message ? message : "";
  for (const char* known : {"invalid connection option \"", "invalid URI query parameter: \""}) {
    const std::string prefix = known;
    if (s.rfind(prefix, 0) != 0) continue;
    const size_t end = s.find('"', prefix.size());
    if (end == std::string::npos) break;
    return Str("unbekannte Angabe „"_cp) + text::FromUtf8Lossy(s.substr(prefix.size(), end - prefix.size())) +
           Str("“"_cp);
  }
  return Str(
      "sie lässt sich nicht lesen (Schreibweise prüfen: Schlüssel=Wert, durch Leerzeichen getrennt, oder "
      "eine postgresql://-Adresse)"_cp);
}

// PQconninfoParse accepts keyword strings as well as URIs. It lists every option, most of them
// without a value. The error text must be freed with PQfreemem, and the option array with
// PQconninfoFree.
Options Parse(const std::string& conninfo) {
  Options options;
  char* error = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &error);
  if (!parsed) {
    options.error = ParseError(error);
    PQfreemem(error);
    return options;
  }
  for (PQconninfoOption* o = parsed; o->keyword; ++o) {
    // Options without a value are skipped, so they cannot clear a value that was already taken.
    if (!o->val || !*o->val) continue;
    const std::string key = o->keyword;
    // A host value always replaces what is there. A hostaddr is used only while no host has been
    // set.
    if (key == "host" || (key == "hostaddr" && options.host.empty())) options.host = o->val;
    if (key == "port") options.port = o->val;
    if (key == "dbname") options.dbname = o->val;
    if (key == "user") options.user = o->val;
    if (key == "service") options.service = o->val;
    // Only the presence of a password is noted; its value is never copied.
    if (key == "password") options.password = true;
  }
  PQconninfoFree(parsed);
  // The nested string is parsed only to look for a password. Its host and other values are
  // ignored.
  if (LooksLikeConnectionString(options.dbname)) {
    options.nested = true;
    // Even one that cannot be read may name a password.
    const Options inner = Parse(options.dbname);
    // The plain word "password" also counts, because an inner string that cannot be parsed yields
    // no parsed password.
    options.password = options.password || inner.password || options.dbname.find("password") != std::string::npos;
    // Cleared, so Where never shows the nested string.
    options.dbname.clear();
  }
  return options;
}

// Server notices (NOTICE, INFO) are for a console, not for the user; a WARNING is passed on in
// German, never raw onto the terminal.
void OnNotice(void*, const PGresult* notice) {
  // The non-localized severity keeps the comparison with "WARNING" valid in any server language.
  const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
  if (!severity || std::string_view(severity) != "WARNING") return;
  const char* primary = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
  GetMessageOutput().ShowWarning(Str("Die Adressdatenbank warnt: "_cp) + text::FromUtf8Lossy(primary ? primary : "?"));
}

}  // namespace

bool Result::Ok() const {
  // A null result, which libpq gives on out-of-memory or a missing connection, is a failure.
  if (!result_) return false;
  const ExecStatusType status = PQresultStatus(result_.get());
  // PGRES_COPY_IN also counts as success, because a COPY FROM STDIN that started correctly reports
  // that status.
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN;
}

int64_t Result::Int(int row, int column) const {
  // PQgetvalue gives an empty string for NULL, which strtoll reads as 0. Text that is not a number
  // also gives 0.
  return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

std::string Result::State() const {
  // Empty when there is no result or no SQLSTATE, e.g. when the connection broke before the server
  // answered.
  const char* state = result_ ? PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE) : nullptr;
  return state ? state : "";
}

std::string Result::Error() const {
  const char* primary = result_ ? PQresultErrorField(result_.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (primary) return text::FromUtf8Lossy(primary);
  // Without a primary field, the first line of the result's whole error message is used, or of an
  // empty text when there is no result.
  return FirstLine(result_ ? PQresultErrorMessage(result_.get()) : nullptr);
}

Connection::Connection(std::string conninfo, int waitSeconds)
    : conninfo_(std::move(conninfo)), waitSeconds_(std::max(1, waitSeconds)) {}

Connection::~Connection() { Drop(); }

void Connection::Drop() {
  if (conn_) PQfinish(conn_);
  conn_ = nullptr;
}

std::string Connection::Where() const {
  // The string is parsed again on each call, so no parsed value outlives the message. An
  // unreadable string is named without any of its text.
  const Options options = Parse(conninfo_);
  std::string where;
  if (!options.error.empty()) return Str("Server (die Verbindungsangabe ist nicht lesbar)"_cp);
  if (options.host.empty() && !options.service.empty()) {
    where = Str("Server des Dienstes „"_cp) + text::FromUtf8Lossy(options.service) + Str("“"_cp);
  } else {
    // With neither host nor service the text says localhost. A port is added as host:port, e.g.
    // "db1:5433".
    std::string host = options.host.empty() ? "localhost" : options.host;
    if (!options.port.empty()) host += ":" + options.port;
    where = Str("Server „"_cp) + text::FromUtf8Lossy(host) + Str("“"_cp);
  }
  if (!options.dbname.empty()) where += Str(", Datenbank „"_cp) + text::FromUtf8Lossy(options.dbname) + Str("“"_cp);
  return where;
}

bool Connection::Connect(std::string& error) {
  // An open, healthy connection is reused. A broken one is dropped and opened anew.
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
  Drop();
  const Options options = Parse(conninfo_);
  if (!options.error.empty()) {
    error =
        Str("Die Angabe „Adressdatenbank“ in data.ini ist keine gültige Verbindungsangabe: "_cp) + options.error + ".";
    return false;
  }
  if (options.password) {
    // A password in a plain settings file would be readable by anyone who can read the folder.
    error =
        Str("Die Angabe „Adressdatenbank“ in data.ini enthält ein Kennwort. Das Kennwort gehört in die Datei "
            "~/.pgpass (oder in PGPASSWORD), nicht in data.ini; es wurde keine Verbindung aufgebaut."_cp);
    return false;
  }
  // This is checked after the password, so a nested string that names a password gets the password
  // message.
  if (options.nested) {
    error =
        Str("Die Angabe „Adressdatenbank“ in data.ini ist keine gültige Verbindungsangabe: der Name der "
            "Datenbank (dbname) enthält eine weitere Verbindungsangabe."_cp);
    return false;
  }
  // The time-out and the keepalives after the connection string, so that they always hold; a
  // server that vanished without a word is noticed within a minute or so.
  const char* keys[] = {"dbname",          "client_encoding",     "application_name", "connect_timeout",
                        "keepalives_idle", "keepalives_interval", "keepalives_count", nullptr};
  // The whole connection string goes in as the first dbname, which expand_dbname = 1 expands. The
  // keepalives give up after about 20 + 4 × 5 = 40 seconds of silence.
  const char* values[] = {conninfo_.c_str(), "UTF8", "borvenda", "5", "20", "5", "4", nullptr};
  conn_ = PQconnectdbParams(keys, values, 1);
  // A null conn_ means libpq could not even allocate the connection object.
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    error = Str("Die Adressdatenbank ("_cp) + Where() + Str(") ist nicht erreichbar: "_cp) +
            (conn_ ? FirstLine(PQerrorMessage(conn_)) : Str("zu wenig Speicher"_cp));
    Drop();
    return false;
  }
  // Notices go to OnNotice, so libpq's default receiver, which prints to stderr, is not used.
  PQsetNoticeReceiver(conn_, &OnNotice, nullptr);
  // A session idle inside a transaction (a client stopped halfway) is ended after a minute, so
  // the numbering lock it holds is freed.
  Result r;
  Failure f;
  // With false as the third argument, set_config sets the value for the session and not for one
  // transaction. Times are in milliseconds: 10 wait seconds give lock_timeout 10000 and
  // statement_timeout 30000.
  if (!Exec("SELECT set_config('lock_timeout', $1, false), set_config('statement_timeout', $2, false), "
            "set_config('idle_in_transaction_session_timeout', '60000', false)",
            {std::to_string(waitSeconds_ * 1000), std::to_string(StatementSeconds() * 1000)}, r, f)) {
    error = Str("Die Adressdatenbank ("_cp) + Where() + Str(") meldet einen Fehler: "_cp) + f.reason;
    Drop();
    return false;
  }
  return true;
}

bool Connection::Broken() const { return !conn_ || PQstatus(conn_) != CONNECTION_OK; }

Outcome Connection::Run(const std::function<bool(Connection&, Failure&)>& work, std::string& error, Retry retry,
                        Failure* last) {
  const auto failed = [&](const Failure& f) {
    return Str("Die Adressdatenbank ("_cp) + Where() + (f.timedOut ? ") " : Str(") meldet einen Fehler: "_cp)) +
           f.reason;
  };
  const auto unknown = [&](const std::string& reason) {
    return Str("Die Verbindung zur Adressdatenbank ("_cp) + Where() +
           Str(") brach ab, nachdem der Auftrag abgeschickt war, und danach ließ sich nicht feststellen, ob er "
               "ausgeführt wurde: "_cp) +
           reason;
  };
  // If connecting fails, nothing was sent, so the work is simply not done.
  if (!Connect(error)) return Outcome::kNotDone;
  Failure first;
  if (work(*this, first)) return Outcome::kDone;
  // The first failure is handed out before the rollback. Rollback does nothing on a broken
  // connection.
  if (last) *last = first;
  Rollback();
  // A failure on a live connection is the server's answer and is final. Under kAskAfterCommit, a
  // connection lost before COMMIT means the server kept nothing, so there is no second run either.
  if (!first.connectionLost || (retry == Retry::kAskAfterCommit && !first.commitSent)) {
    error = failed(first);
    return Outcome::kNotDone;
  }
  // The server went away (restarted, network, the backend ended). After a COMMIT the answer
  // matters: a restarting server is given the wait time to come back.
  Drop();
  std::string connectError;
  // A zero deadline before a COMMIT still allows exactly one reconnect, because the loop calls
  // Connect before it looks at the clock. After a COMMIT, tries repeat every 250 ms for
  // waitSeconds_.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(first.commitSent ? waitSeconds_ : 0);
  while (!Connect(connectError) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  // If still unconnected, the work is not done when it failed before COMMIT, and the outcome is
  // unknown when it failed after COMMIT.
  if (Broken()) {
    error = first.commitSent ? unknown(connectError) : connectError;
    return first.commitSent ? Outcome::kUnknown : Outcome::kNotDone;
  }
  // Set only around the second call and reset right after it, so Checking() is false at all other
  // times.
  checking_ = retry == Retry::kAskAfterCommit;
  Failure second;
  const bool done = work(*this, second);
  const bool checked = checking_;
  checking_ = false;
  if (done) return Outcome::kDone;
  if (last) *last = second;
  Rollback();
  // A check that fails without any reason means the first run was looked for and not found. The
  // first failure's message is then the one reported.
  if (checked && second.reason.empty()) {
    // Asked and answered: the first run was not kept.
    error = failed(first);
    return Outcome::kNotDone;
  }
  // The outcome stays open when the first COMMIT was sent and either the check failed or the
  // connection broke again, or when the second run lost the connection after its own COMMIT. E.g.
  // kRepeat, first run lost after COMMIT, second run failing on a live connection before COMMIT:
  // this gives kNotDone with the second run's message.
  const bool open =
      (first.commitSent && (checked || second.connectionLost)) || (second.commitSent && second.connectionLost);
  error = open ? unknown(second.reason) : failed(second);
  // Dropped so that the next Run opens a fresh connection.
  if (second.connectionLost) Drop();
  return open ? Outcome::kUnknown : Outcome::kNotDone;
}

// nullopt becomes a null pointer, which libpq sends as SQL NULL. Null types let the server infer
// each parameter's type, and result format 0 asks for text. The pointers refer into params, which
// outlive the call.
Result Connection::Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  return Result(
      PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

Failure Connection::FailureOf(const Result& result) const {
  Failure failure;
  // Read from the connection's state at the moment of failure, not from the result.
  failure.connectionLost = Broken();
  failure.state = result.State();
  const std::string seconds = std::to_string(waitSeconds_);
  // 55P03 is lock_not_available, raised by lock_timeout, and 57014 is query_canceled, raised by
  // statement_timeout. As time-outs they make Run leave out the "reports an error" wording.
  failure.timedOut = failure.state == "55P03" || failure.state == "57014";
  if (failure.state == "55P03") {
    failure.reason = Str("war nach "_cp) + seconds +
                     Str(" Sekunden noch von einer anderen Verbindung gesperrt (zum Beispiel durch einen laufenden "
                         "Import). Die Wartezeit stellt der Schlüssel AdressdatenbankWartezeit in data.ini ein."_cp);
  } else if (failure.state == "57014") {
    failure.reason = Str("hat nach "_cp) + std::to_string(StatementSeconds()) +
                     Str(" Sekunden noch nicht geantwortet. Die Wartezeit stellt der Schlüssel "
                         "AdressdatenbankWartezeit in data.ini ein."_cp);
  } else {
    // With no result, or a result without a message, libpq's connection-level message is used.
    failure.reason = result.Get() ? result.Error() : std::string();
    if (failure.reason.empty()) failure.reason = FirstLine(PQerrorMessage(conn_));
  }
  return failure;
}

bool Connection::Exec(const std::string& sql, const std::vector<std::optional<std::string>>& params, Result& result,
                      Failure& failure) {
  result = Exec(sql, params);
  if (result.Ok()) return true;
  // FailureOf builds a new Failure. Without carrying commitSent over, a failing COMMIT would lose
  // the mark that Commit set.
  const bool commitSent = failure.commitSent;
  failure = FailureOf(result);
  failure.commitSent = commitSent;
  return false;
}

bool Connection::Exec(const std::string& sql, Failure& failure) {
  Result result;
  return Exec(sql, {}, result, failure);
}

bool Connection::Commit(Failure& failure) {
  // The mark is set before sending, so a connection lost during the COMMIT itself is reported with
  // commitSent true.
  failure.commitSent = true;
  return Exec("COMMIT", failure);
}

bool Connection::CopyIn(const std::string& sql, const std::string& data, Failure& failure) {
  Result start(PQexec(conn_, sql.c_str()));
  // Any status other than COPY IN means the statement failed or was not a COPY FROM STDIN, and
  // nothing is sent.
  if (PQresultStatus(start.Get()) != PGRES_COPY_IN) {
    failure = FailureOf(start);
    return false;
  }
  // Pieces of 1 MiB keep each length within int. E.g. 2.5 MiB goes as 1, 1 and 0.5 MiB.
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
  // Results are drained until null, as libpq needs before the next command. The last failing
  // result decides the Failure.
  while (PGresult* r = PQgetResult(conn_)) {
    Result end(r);
    if (!end.Ok()) {
      failure = FailureOf(end);
      ok = false;
    }
  }
  // A connection lost after every result arrived still counts as a failure.
  if (ok && Broken()) {
    failure = FailureOf(Result());
    ok = false;
  }
  return ok;
}

bool Connection::CopyOut(const std::string& sql, const std::function<bool(std::string_view)>& take, Failure& failure) {
  Result start(PQexec(conn_, sql.c_str()));
  if (PQresultStatus(start.Get()) != PGRES_COPY_OUT) {
    failure = FailureOf(start);
    return false;
  }
  bool wanted = true, cancelled = false;
  for (;;) {
    char* data = nullptr;
    // Flag 0 means the call blocks until a row, the end (-1) or an error (-2) arrives.
    const int n = PQgetCopyData(conn_, &data, 0);
    if (n < 0) break;  // -1 at the end, -2 on an error (the result below names it)
    // After take has returned false once, later rows are still read and freed but no longer handed
    // on.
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
  // The same check as in CopyIn: a connection that broke while the results were being read is a
  // failure.
  if (ok && Broken()) {
    failure = FailureOf(Result());
    ok = false;
  }
  return ok;
}

bool Connection::Literal(const std::string& utf8, std::string& literal, Failure& failure) {
  // The quoting follows the connection's encoding. Null means an encoding or allocation error,
  // which FailureOf reads from the connection message. The result must be freed with PQfreemem.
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
  // ROLLBACK is sent only on a healthy connection with an open or failed transaction. Its result
  // is cleared unread.
  if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
    PQclear(PQexec(conn_, "ROLLBACK"));
  }
}

// Only backslash, tab, newline and carriage return are escaped, since COPY's text format reads
// them as syntax. E.g. a tab inside a name is written as backslash-t.
std::string CopyField(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Four 32-bit draws from std::random_device are each written as eight hex digits, from the high
// nibble down, giving 32 digits. E.g. 0x1a2b3c4d yields "1a2b3c4d".
std::string NewToken() {
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 4; ++i) {
    const uint32_t bits = random();
    for (int shift = 28; shift >= 0; shift -= 4) token += kHex[(bits >> shift) & 0xF];
  }
  return token;
}

}  // namespace store::pg
