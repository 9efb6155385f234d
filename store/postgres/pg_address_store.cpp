#include "store/postgres/pg_address_store.h"

#include <algorithm>
#include <map>
#include <set>

#include "store/feedback.h"
#include "store/journal.h"
#include "store/postgres/pg_check.h"
#include "store/postgres/pg_journal.h"
#include "store/postgres/pg_rows.h"
#include "store/postgres/pg_schema.h"
#include "store/recipients.h"
#include "store/search_form.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store {
namespace {

using namespace text::literals;
using pg::Connection;
using pg::Failure;
using pg::Result;

std::string Str(std::string_view cp1252) { return std::string(cp1252); }
std::string Num(int64_t n) { return std::to_string(n); }

std::string SelectRows() { return "SELECT " + pg::Columns() + " FROM adressen"; }

// The names of a column list "a, b, c".
std::vector<std::string> Split(const std::string& columns) {
  std::vector<std::string> names;
  for (size_t start = 0; start <= columns.size();) {
    const size_t comma = std::min(columns.find(',', start), columns.size());
    const size_t first = columns.find_first_not_of(' ', start);
    if (first < comma) names.push_back(columns.substr(first, columns.find_last_not_of(' ', comma - 1) + 1 - first));
    start = comma + 1;
  }
  return names;
}

// A term inside a LIKE pattern stands for itself.
std::string LikeEscaped(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    if (c == '\\' || c == '%' || c == '_') out += '\\';
    out += c;
  }
  return out;
}

// Where the numbering stands, read and written under the numbering lock.
struct Stand {
  int32_t highest = 0;              // highest Nummer ever given below the limit
  int32_t externFree = 1;           // every Extern below it is held, but those in borvenda_extern_frei
  std::vector<int32_t> freedTaken;  // Externs of borvenda_extern_frei given out again
};

// What a change with the same token left, when it was kept.
struct Kept {
  bool found = false;
  int32_t nummer = 0;
  int32_t anzahl = 0;
};

// Begins the transaction, takes the numbering lock and reads the stand. With a token, also whether
// a change of that token was kept: under the lock, so a transaction that still ran on a broken
// connection has ended (kept or not) before the answer is read.
bool LockNumbering(Connection& c, Failure& f, Stand& stand, const std::string* token = nullptr, Kept* kept = nullptr) {
  Result r;
  if (!c.Exec("BEGIN", f) || !c.Exec("SELECT pg_advisory_xact_lock(" + Num(pg::kNumberingLockKey) + ")", f) ||
      !c.Exec("SELECT hoechste_nummer, extern_frei, e.nummer, e.anzahl FROM borvenda_stand "
              "LEFT JOIN borvenda_erledigt e ON e.token = $1 WHERE id = 1",
              {token ? std::optional<std::string>(*token) : std::nullopt}, r, f)) {
    return false;
  }
  if (r.Rows() != 1) {
    f.reason = Str("Der Zählerstand der Nummern fehlt in der Tabelle borvenda_stand."_cp);
    return false;
  }
  stand.highest = static_cast<int32_t>(std::clamp<int64_t>(r.Int(0, 0), 0, INT32_MAX));
  stand.externFree = static_cast<int32_t>(std::clamp<int64_t>(r.Int(0, 1), 1, INT32_MAX));
  if (kept && !r.IsNull(0, 2)) *kept = {true, static_cast<int32_t>(r.Int(0, 2)), static_cast<int32_t>(r.Int(0, 3))};
  return true;
}

// Keeps the token of a change in its own transaction; tokens older than a day are dropped.
bool KeepToken(Connection& c, Failure& f, const std::string& token, int32_t nummer, size_t anzahl) {
  Result r;
  return c.Exec(
      "WITH alt AS (DELETE FROM borvenda_erledigt WHERE zeit < now() - interval '1 day') "
      "INSERT INTO borvenda_erledigt (token, nummer, anzahl) VALUES ($1, $2, $3)",
      {token, Num(nummer), Num(static_cast<int64_t>(anzahl))}, r, f);
}

// The address as the user knows it, for messages: name and town.
std::string Label(const Address& address) {
  // As the server keeps the texts: up to a zero byte.
  const auto kept = [](const std::string& text) { return std::string(text.c_str()); };
  std::string label = kept(address.Name);
  if (label.empty()) label = kept(address.Name2);
  if (!kept(address.Stadt).empty()) label += (label.empty() ? "" : ", ") + kept(address.Stadt);
  return Str("„"_cp) + label + Str("“"_cp);
}

// A journal row goes with the address only when it fits into a row of the journal; otherwise the
// address is written alone and the row's message says why.
bool RowFits(JournalWrite& journal) {
  journal::Stamp(journal.row);
  if (pg::JournalRowFits(journal.row, journal.message)) return true;
  journal.message = journal::NotRecordedText(journal.message);
  return false;
}

// The row went in one transaction with the address, whose fate is not known.
void UnknownRow(JournalWrite& journal) {
  journal.unknown = true;
  journal.message =
      Str("Ob das Formular ins Journal eingetragen wurde, ist ebenso wenig bekannt wie bei der "
          "Adresse: beide wurden zusammen geschrieben."_cp);
}

bool SaveStand(Connection& c, Failure& f, const Stand& stand) {
  Result r;
  if (!stand.freedTaken.empty()) {
    std::string list;
    for (const int32_t e : stand.freedTaken) list += (list.empty() ? "{" : ",") + Num(e);
    if (!c.Exec("DELETE FROM borvenda_extern_frei WHERE extern = ANY ($1::integer[])", {list + "}"}, r, f)) {
      return false;
    }
  }
  return c.Exec("UPDATE borvenda_stand SET hoechste_nummer = $1, extern_frei = $2 WHERE id = 1",
                {Num(stand.highest), Num(stand.externFree)}, r, f);
}

// Under the numbering lock: Nummer and Extern of each record, exactly as one store after the other
// would choose them. A new Nummer is one more than the highest ever given below the limit, at
// least the count + 1, and never one that an address holds; an Extern the smallest value from the
// record's own (at least 1) that no address holds: below externFree that is a freed one, from
// there on one that no address holds. The counter row is not trusted: a row another program
// wrote (its own max(nummer) + 1) raises the highest as a row of ours would, and a freed Extern
// that a row holds again is passed over. Nothing wraps: past INT32_MAX there is no number.
bool ChooseNumbers(Connection& c, Failure& f, Stand& stand, std::vector<Address*>& records) {
  Result r;
  if (!c.Exec("SELECT coalesce(max(nummer), 0) FROM adressen WHERE nummer < $1", {Num(kNumberLimit)}, r, f)) {
    return false;
  }
  stand.highest = std::max(stand.highest, static_cast<int32_t>(r.Int(0, 0)));
  if (!c.Exec("SELECT nummer FROM adressen WHERE nummer >= $1", {Num(kNumberLimit)}, r, f)) return false;
  std::set<int32_t> heldNumbers;
  for (int i = 0; i < r.Rows(); ++i) heldNumbers.insert(static_cast<int32_t>(r.Int(i, 0)));
  int64_t count = 0;  // only needed when numbers above the limit exist; else the highest covers it
  if (!heldNumbers.empty()) {
    if (!c.Exec("SELECT count(*) FROM adressen", {}, r, f)) return false;
    count = r.Int(0, 0);
  }
  if (!c.Exec("SELECT extern FROM adressen WHERE extern >= $1", {Num(stand.externFree)}, r, f)) return false;
  std::set<int32_t> heldExterns;
  for (int i = 0; i < r.Rows(); ++i) heldExterns.insert(static_cast<int32_t>(r.Int(i, 0)));
  // One new address takes the smallest freed Extern, if any; an import may need them all.
  int32_t lowestWanted = INT32_MAX;
  for (const Address* record : records) lowestWanted = std::min(lowestWanted, std::max(record->Extern, 1));
  if (!c.Exec(std::string("SELECT f.extern FROM borvenda_extern_frei f WHERE f.extern >= $1 AND NOT EXISTS "
                          "(SELECT 1 FROM adressen a WHERE a.extern = f.extern) ORDER BY f.extern") +
                  (records.size() == 1 ? " LIMIT 1" : ""),
              {Num(lowestWanted)}, r, f)) {
    return false;
  }
  std::set<int32_t> freed;
  for (int i = 0; i < r.Rows(); ++i) freed.insert(static_cast<int32_t>(r.Int(i, 0)));
  const auto noneLeft = [&f] {
    f.reason = Str("Es sind keine Nummern mehr frei."_cp);
    return false;
  };
  int64_t externFree = stand.externFree;
  for (Address* record : records) {
    int64_t nummer = std::max<int64_t>(int64_t{stand.highest} + 1, count + 1);
    while (nummer <= INT32_MAX && heldNumbers.count(static_cast<int32_t>(nummer))) ++nummer;
    if (nummer > INT32_MAX) return noneLeft();
    record->Nummer = static_cast<int32_t>(nummer);
    heldNumbers.insert(record->Nummer);
    if (record->Nummer < kNumberLimit) stand.highest = record->Nummer;
    ++count;
    const int32_t wanted = std::max(record->Extern, int32_t{1});
    const auto freedOne = wanted < externFree ? freed.lower_bound(wanted) : freed.end();
    if (freedOne != freed.end() && *freedOne < externFree) {
      record->Extern = *freedOne;
      stand.freedTaken.push_back(*freedOne);
      freed.erase(freedOne);
      continue;
    }
    int64_t externNr = std::max<int64_t>(wanted, externFree);
    while (externNr <= INT32_MAX && heldExterns.count(static_cast<int32_t>(externNr))) ++externNr;
    if (externNr > INT32_MAX) return noneLeft();
    record->Extern = static_cast<int32_t>(externNr);
    heldExterns.insert(record->Extern);
    while (externFree <= INT32_MAX && heldExterns.count(static_cast<int32_t>(externFree))) ++externFree;
  }
  stand.externFree = static_cast<int32_t>(std::min<int64_t>(externFree, INT32_MAX));
  return true;
}

// A key conflict: another program wrote that Nummer between the choice and the insert.
bool KeyConflict(const Failure& f) { return f.state == "23505"; }

// The rows of an import, the numbering's new stand, the token and the commit. Bulk: no statement
// time-out inside (a million rows take longer than a lock wait).
bool CopyAndCommit(Connection& c, Failure& f, const std::string& data, const Stand& stand, const std::string& token,
                   int32_t firstNummer, size_t count) {
  return c.Exec("SET LOCAL statement_timeout = 0", f) &&
         c.CopyIn("COPY adressen (" + pg::InsertColumns() + ") FROM STDIN", data, f) && SaveStand(c, f, stand) &&
         KeepToken(c, f, token, firstNummer, count) && c.Commit(f);
}

// New rows numbered, copied in and committed with the token; `count` is what the token records.
// A key conflict then means a program that writes past the numbering.
bool NumberCopyAndCommit(Connection& c, Failure& f, Stand& stand, const std::string& token, std::vector<Address>& rows,
                         size_t count) {
  std::vector<Address*> pointers;
  for (Address& r : rows) pointers.push_back(&r);
  if (!ChooseNumbers(c, f, stand, pointers)) return false;
  std::string data;
  for (const Address& r : rows) data += pg::CopyLine(r);
  if (CopyAndCommit(c, f, data, stand, token, rows.front().Nummer, count)) return true;
  if (KeyConflict(f)) {
    f.reason =
        Str("Eine der Nummern wurde gerade von einem anderen Programm vergeben, das an der "
            "Nummernvergabe vorbei in die Tabelle schreibt."_cp);
  }
  return false;
}

}  // namespace

PgAddressStore::PgAddressStore(std::string conninfo, int waitSeconds) : connection_(std::move(conninfo), waitSeconds) {}

std::string PgAddressStore::Description() const {
  return Str("Adressdatenbank auf dem PostgreSQL-"_cp) + connection_.Where();
}

pg::Outcome PgAddressStore::Run(const std::function<bool(Connection&, Failure&)>& work, std::string* error,
                                pg::Retry retry) {
  std::string message;
  const pg::Outcome outcome = connection_.Run(
      [&](Connection& c, Failure& f) {
        if (!schemaReady_) {
          if (!pg::EnsureSchema(c, f)) return false;
          schemaReady_ = true;
        }
        return work(c, f);
      },
      message, retry);
  if (outcome != pg::Outcome::kDone) {
    if (error) {
      *error = message;
    } else {
      GetMessageOutput().ShowError(message);
    }
  }
  return outcome;
}

bool PgAddressStore::Ready(std::string* error) {
  return Run([](Connection&, Failure&) { return true; }, error) == pg::Outcome::kDone;
}

AddressStore::OpenState PgAddressStore::Open(Access, std::string& message) {
  return Ready(&message) ? OpenState::kReady : OpenState::kUnreachable;
}

std::string PgAddressStore::NotStoredReason(const Address& address, const std::string& why) const {
  return Str("Die Adresse "_cp) + Label(address) + " wurde nicht gespeichert. " + why;
}

Lookup PgAddressStore::Recall(int32_t nummer, Address& address, std::string& error) {
  if (nummer <= 0) return Lookup::kMissing;
  Lookup found = Lookup::kMissing;
  if (Run(
          [&](Connection& c, Failure& f) {
            Result r;
            if (!c.Exec(SelectRows() + " WHERE nummer = $1", {Num(nummer)}, r, f)) return false;
            // Two rows of one Nummer (a table edited by hand): neither is overwritten.
            found = r.Rows() == 1 ? Lookup::kFound : Lookup::kMissing;
            if (found == Lookup::kFound) pg::AddressFromRow(r, 0, address);
            return true;
          },
          &error) != pg::Outcome::kDone) {
    return Lookup::kFailed;
  }
  return found;
}

HeldWrite PgAddressStore::UpdateIfHeld(const Address& address) { return Update(address, nullptr); }

HeldWrite PgAddressStore::UpdateIfHeldRecording(const Address& address, JournalWrite& journal) {
  return Update(address, RowFits(journal) ? &journal : nullptr);
}

HeldWrite PgAddressStore::Update(const Address& address, JournalWrite* journal) {
  std::string error;
  bool updated = false;
  const std::string token = pg::NewToken();
  JournalRow row;
  // Alone one statement, the same values each time: safe to send again on a new connection. With
  // the journal's row the repeat finds the row of a first run that was kept, and keeps nothing.
  const pg::Outcome outcome = Run(
      [&](Connection& c, Failure& f) {
        const pg::AddressValues values(address);
        std::vector<std::optional<std::string>> params{values.Of("nummer")};
        const std::string set = pg::SetClause(values,
                                              {"name", "name2", "strasse", "stadt", "land", "verwendung", "verwendung2",
                                               "einlieferungsdatum", "gedruckt", "suche"},
                                              2, params);
        Result r;
        if (journal && !c.Exec("BEGIN", f)) return false;
        if (!c.Exec("UPDATE adressen " + set + " WHERE nummer = $1", params, r, f)) return false;
        updated = std::string(PQcmdTuples(r.Get())) == "1";
        if (!journal) return true;
        if (!updated) return c.Exec("ROLLBACK", f);
        row = journal->row;
        row.nummer = address.Nummer;
        bool kept = false;
        if (!pg::InsertJournalRow(c, f, row, token, kept)) return false;
        return kept ? c.Exec("ROLLBACK", f) : c.Commit(f);
      },
      &error);
  if (outcome != pg::Outcome::kDone) {
    if (journal && outcome == pg::Outcome::kUnknown) UnknownRow(*journal);
    return {HeldWrite::State::kFailed, NotStoredReason(address, error)};
  }
  if (journal && updated) {
    journal->row = row;
    journal->recorded = true;
  }
  return {updated ? HeldWrite::State::kDone : HeldWrite::State::kGone, {}};
}

StoredEntry PgAddressStore::StoreNew(const Address& address) { return Store(address, nullptr); }

StoredEntry PgAddressStore::StoreNewRecording(const Address& address, JournalWrite& journal) {
  return Store(address, RowFits(journal) ? &journal : nullptr);
}

StoredEntry PgAddressStore::Store(const Address& address, JournalWrite* journal) {
  StoredEntry result;
  JournalRow row;
  std::string error;
  // The token makes the store safe to repeat: a repeat that finds it kept gives the Nummer the
  // first one got, and stores nothing.
  const std::string token = pg::NewToken();
  int conflicts = 0;
  bool conflict = false;
  pg::Outcome outcome;
  do {
    conflict = false;
    outcome = Run(
        [&](Connection& c, Failure& f) {
          Stand stand;
          Kept kept;
          Address attempt = address;
          std::vector<Address*> one{&attempt};
          Result r;
          if (!LockNumbering(c, f, stand, &token, &kept)) return false;
          if (kept.found) {
            // Kept with the address, the journal's row of the same token.
            result.nummer = kept.nummer;
            if (journal) {
              row = journal->row;
              row.nummer = kept.nummer;
              if (!pg::KeptJournalRow(c, f, token, row.lfd)) return false;
            }
            return c.Exec("ROLLBACK", f);
          }
          // The print's row, with the Nummer just chosen; not kept before, since the address was not.
          const auto insertRow = [&] {
            if (!journal) return true;
            row = journal->row;
            row.nummer = attempt.Nummer;
            bool rowKept = false;
            return pg::InsertJournalRow(c, f, row, token, rowKept);
          };
          if (!ChooseNumbers(c, f, stand, one) ||
              !c.Exec("INSERT INTO adressen (" + pg::InsertColumns() +
                          ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
                      pg::AddressValues(attempt).All(), r, f) ||
              !SaveStand(c, f, stand) || !KeepToken(c, f, token, attempt.Nummer, 1) || !insertRow() || !c.Commit(f)) {
            if (KeyConflict(f)) {
              conflict = true;
              f.reason = Str("Die Nummer "_cp) + Num(attempt.Nummer) +
                         Str(" wurde gerade von einem anderen Programm vergeben, das an der Nummernvergabe vorbei in "
                             "die Tabelle schreibt."_cp);
            }
            return false;
          }
          result.nummer = attempt.Nummer;
          return true;
        },
        &error);
    // Another program's row came between the choice and the insert: chosen again, once.
  } while (outcome == pg::Outcome::kNotDone && conflict && ++conflicts < 2);
  if (outcome == pg::Outcome::kUnknown) {
    result.nummer = 0;
    result.reason = Str("Ob die Adresse "_cp) + Label(address) + Str(" gespeichert wurde, ist nicht bekannt. "_cp) +
                    error +
                    Str("\nBitte sehen Sie mit der Adresssuche nach, ob sie gespeichert ist, bevor Sie sie noch "
                        "einmal eingeben."_cp);
    if (journal) UnknownRow(*journal);
  } else if (outcome == pg::Outcome::kNotDone) {
    return {0, NotStoredReason(address, error)};
  }
  if (journal && outcome == pg::Outcome::kDone && row.lfd != 0) {
    journal->row = row;
    journal->recorded = true;
  }
  return result;
}

Lookup PgAddressStore::Find(int32_t nummer, Address& address) {
  if (nummer <= 0) return Lookup::kMissing;
  Lookup found = Lookup::kMissing;
  int rows = 0;
  const bool read = Run([&](Connection& c, Failure& f) {
                      Result r;
                      if (!c.Exec(SelectRows() + " WHERE nummer = $1 LIMIT 2", {Num(nummer)}, r, f)) return false;
                      rows = r.Rows();
                      found = rows >= 1 ? Lookup::kFound : Lookup::kMissing;
                      if (found == Lookup::kFound) pg::AddressFromRow(r, 0, address);
                      return true;
                    }) == pg::Outcome::kDone;
  if (read && rows > 1) {
    GetMessageOutput().ShowWarning(Str("Die Nummer "_cp) + Num(nummer) +
                                   Str(" steht mehrmals in der Adressdatenbank; gezeigt wird die erste. "
                                       "\"borvenda-adressen check --repair\" gibt den anderen neue Nummern."_cp));
  }
  return read ? found : Lookup::kFailed;
}

bool PgAddressStore::Select(const std::string& likePattern, const AddressVisitor& visit) {
  return Run([&](Connection& c, Failure& f) {
           // One statement whose rows stream in as the server finds them: no round trip per batch, no
           // table in memory. Binary, so the client only copies bytes into the records. It lasts as
           // long as the visitor takes, so only the lock wait is limited. In a transaction of its
           // own, so that its settings end with it whatever happens.
           std::string where;
           if (!likePattern.empty()) {
             std::string literal;
             if (!c.Literal(likePattern, literal, f)) return false;
             where = " WHERE suche LIKE " + literal;
           }
           if (!c.Exec("BEGIN", f) || !c.Exec("SET LOCAL statement_timeout = 0", f)) return false;
           // Without a term every row comes: the primary key's index gives them in order from the
           // first, where a sort (the planner's choice for a whole table) sends nothing before it has
           // read the last. With a term the trigram index finds the rows and the few are sorted;
           // walking the key's index instead would read the whole table for a rare term.
           if (likePattern.empty() && !c.Exec("SET LOCAL enable_sort = off", f)) return false;
           pg::CopyRowReader reader;
           size_t seen = 0;
           const bool done = c.CopyOut(
               "COPY (" + SelectRows() + where + " ORDER BY nummer) TO STDOUT (FORMAT binary)",
               [&](std::string_view message) {
                 return reader.Read(message, [&](const Address& address) {
                   ++seen;
                   return visit(address);
                 });
               },
               f);
           if (!done) {
             // Rows already handed on must not come a second time from a retry.
             if (seen > 0) f.connectionLost = false;
             return false;
           }
           // Nothing to keep; a stopped read left the transaction aborted, which this ends as well.
           // A connection lost now ends the transaction on the server by itself.
           Failure end;
           if (!c.Exec("ROLLBACK", end) && !c.Broken()) {
             f = end;
             return false;
           }
           if (reader.Bad()) {
             f.reason = Str("Die Adressdatenbank lieferte Zeilen in unerwarteter Form."_cp);
             return false;
           }
           return true;
         }) == pg::Outcome::kDone;
}

bool PgAddressStore::Search(std::string_view term, const AddressVisitor& visit) {
  const std::string wanted = SearchForm(term);
  if (wanted.empty()) return List(visit);
  // The trigram index finds the rows whose joined search texts hold the term. A term without a
  // line break can only match inside one text, so that is the answer; one with a line break
  // could match across two texts, and the comparison of the file decides.
  const std::string pattern = "%" + LikeEscaped(text::ToUtf8(wanted)) + "%";
  if (wanted.find('\n') == std::string::npos) return Select(pattern, visit);
  return Select(pattern, [&](const Address& address) { return !AddressHoldsTerm(address, wanted) || visit(address); });
}

bool PgAddressStore::List(const AddressVisitor& visit) { return Select("", visit); }

Lookup PgAddressStore::Delete(int32_t nummer) {
  if (nummer <= 0) return Lookup::kMissing;
  Lookup deleted = Lookup::kMissing;
  const std::string token = pg::NewToken();
  std::string error;
  const pg::Outcome outcome = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        Kept kept;
        Result r;
        if (!LockNumbering(c, f, stand, &token, &kept)) return false;
        if (kept.found) {
          deleted = Lookup::kFound;
          return c.Exec("ROLLBACK", f);
        }
        if (!c.Exec("DELETE FROM adressen WHERE nummer = $1 RETURNING extern", {Num(nummer)}, r, f)) return false;
        if (r.Rows() > 1) {
          // A table edited by hand: which of them is meant cannot be told.
          f.reason = Str("Die Nummer "_cp) + Num(nummer) +
                     Str(" steht mehrmals in der Adressdatenbank; es wurde nichts gelöscht. \"borvenda-adressen "
                         "check --repair\" gibt den anderen neue Nummern."_cp);
          return false;
        }
        deleted = r.Rows() == 1 ? Lookup::kFound : Lookup::kMissing;
        if (deleted == Lookup::kMissing) return c.Exec("ROLLBACK", f);
        // Its Extern is free again, unless another address holds the same one (a migrated file may).
        const int64_t freedExtern = r.Int(0, 0);
        if (freedExtern >= 1 && freedExtern < stand.externFree &&
            !c.Exec("INSERT INTO borvenda_extern_frei SELECT $1::integer WHERE NOT EXISTS (SELECT 1 FROM adressen "
                    "WHERE extern = $1::integer) ON CONFLICT DO NOTHING",
                    {Num(freedExtern)}, r, f)) {
          return false;
        }
        return KeepToken(c, f, token, nummer, 1) && c.Commit(f);
      },
      &error);
  if (outcome == pg::Outcome::kUnknown) {
    GetMessageOutput().ShowError(Str("Ob die Adresse "_cp) + Num(nummer) +
                                 Str(" gelöscht wurde, ist nicht bekannt. "_cp) + error +
                                 Str("\nBitte prüfen Sie mit „borvenda-adressen show "_cp) + Num(nummer) +
                                 Str("“, ob sie noch gespeichert ist."_cp));
  } else if (outcome == pg::Outcome::kNotDone) {
    GetMessageOutput().ShowError(error);
  }
  return outcome == pg::Outcome::kDone ? deleted : Lookup::kFailed;
}

HeldWrite PgAddressStore::Restore(const Address& address) {
  if (address.Nummer <= 0) return {HeldWrite::State::kGone, {}};
  HeldWrite::State state = HeldWrite::State::kGone;
  const std::string token = pg::NewToken();
  std::string error;
  const pg::Outcome outcome = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        Kept kept;
        Result r;
        state = HeldWrite::State::kGone;
        if (!LockNumbering(c, f, stand, &token, &kept)) return false;
        if (kept.found) {
          state = HeldWrite::State::kDone;
          return c.Exec("ROLLBACK", f);
        }
        if (!c.Exec("INSERT INTO adressen (" + pg::InsertColumns() +
                        ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15) "
                        "ON CONFLICT (nummer) DO NOTHING RETURNING nummer",
                    pg::AddressValues(address).All(), r, f)) {
          return false;
        }
        // Another address holds the Nummer now: nothing is stored.
        if (r.Rows() == 0) return c.Exec("ROLLBACK", f);
        // Its Extern is in use again.
        if (!c.Exec("DELETE FROM borvenda_extern_frei WHERE extern = $1", {Num(address.Extern)}, r, f)) return false;
        state = HeldWrite::State::kDone;
        return KeepToken(c, f, token, address.Nummer, 1) && c.Commit(f);
      },
      &error);
  if (outcome == pg::Outcome::kDone) return {state, {}};
  if (outcome == pg::Outcome::kUnknown) {
    error = Str("Ob die Adresse "_cp) + Num(address.Nummer) + Str(" wiederhergestellt wurde, ist nicht bekannt. "_cp) +
            error + Str("\nBitte prüfen Sie mit „borvenda-adressen show "_cp) + Num(address.Nummer) +
            Str("“, ob sie gespeichert ist."_cp);
  }
  return {HeldWrite::State::kFailed, error};
}

namespace {

// What an import or a take-over tells when its COMMIT answer was lost and could not be asked for.
std::string UnknownOutcome(size_t count, const std::string& done, const std::string& error) {
  return Str("Ob die "_cp) + (count == 1 ? std::string("Adresse") : Num(static_cast<int64_t>(count)) + " Adressen") +
         " " + done + Str(" wurden, ist nicht bekannt. "_cp) + error +
         Str("\nBitte prüfen Sie mit „borvenda-adressen list“, ob sie in der Adressdatenbank stehen, bevor Sie es "
             "noch einmal versuchen."_cp);
}

}  // namespace

ImportOutcome PgAddressStore::Import(std::vector<Address>& records) {
  ImportOutcome outcome;
  // Said before the server sees it, as the file says it.
  outcome.error = TextsTooLong(records);
  if (records.empty() || !outcome.error.empty()) return outcome;
  std::vector<Address> numbered;
  const std::string token = pg::NewToken();
  // Not repeated once rows were sent: the server has dropped the transaction, and the user decides
  // whether to import again. After the COMMIT was sent it is asked whether it was kept.
  const pg::Outcome done = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        Kept kept;
        if (!LockNumbering(c, f, stand, &token, &kept)) return false;
        if (kept.found) return c.Exec("ROLLBACK", f);
        if (c.Checking()) {
          f = Failure();  // asked: not kept
          return false;
        }
        numbered = records;
        return NumberCopyAndCommit(c, f, stand, token, numbered, numbered.size());
      },
      &outcome.error, pg::Retry::kAskAfterCommit);
  if (done == pg::Outcome::kDone) {
    records = std::move(numbered);
    outcome.written = records.size();
    outcome.error.clear();
  } else if (done == pg::Outcome::kUnknown) {
    outcome.unknown = true;
    outcome.error = UnknownOutcome(records.size(), "importiert", outcome.error);
  }
  return outcome;
}

ImportOutcome PgAddressStore::ImportUpdating(AddressSource& source) {
  ImportOutcome outcome;
  std::vector<Address> rows, part;
  rows.reserve(source.Count());
  for (;;) {
    if (!source.Next(4096, part, outcome.error)) return outcome;
    if (part.empty()) break;
    rows.insert(rows.end(), part.begin(), part.end());
  }
  outcome.error = TextsTooLong(rows);
  if (rows.empty() || !outcome.error.empty()) return outcome;
  std::string named;  // the held numbers the rows may name, as an array literal
  for (const Address& row : rows) {
    if (row.Nummer > 0) named += (named.empty() ? "{" : ",") + Num(row.Nummer);
  }
  named = named.empty() ? "{}" : named + "}";
  size_t updated = 0, unchanged = 0;
  const std::string token = pg::NewToken();
  const pg::Outcome done = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        Kept kept;
        Result r;
        if (!LockNumbering(c, f, stand, &token, &kept)) return false;
        if (kept.found) return c.Exec("ROLLBACK", f);  // the counts are those of the attempt that was kept
        if (c.Checking()) {
          f = Failure();  // asked: not kept
          return false;
        }
        // Locked until the commit, so no change by another program is overwritten unseen.
        if (!c.Exec(SelectRows() + " WHERE nummer = ANY($1::integer[]) ORDER BY nummer FOR UPDATE", {named}, r, f)) {
          return false;
        }
        std::map<int32_t, Address> held;
        for (int i = 0; i < r.Rows(); ++i) {
          Address stored;
          pg::AddressFromRow(r, i, stored);
          if (!held.emplace(stored.Nummer, stored).second) {
            f.reason = Str("Die Nummer "_cp) + Num(stored.Nummer) +
                       Str(" steht mehrmals in der Adressdatenbank; es wurde nichts importiert. \"borvenda-adressen "
                           "check --repair\" gibt den anderen neue Nummern."_cp);
            return false;
          }
        }
        updated = unchanged = 0;
        std::string changes;
        std::vector<Address> fresh;
        std::set<int32_t> seen;
        for (const Address& row : rows) {
          const auto stored = held.find(row.Nummer);
          if (stored == held.end()) {
            fresh.push_back(row);
            continue;
          }
          if (!seen.insert(row.Nummer).second) {
            f.reason = "Die Nummer " + Num(row.Nummer) +
                       Str(" steht mehrmals in der Datei; welche Zeile gilt, lässt sich nicht sagen."_cp);
            return false;
          }
          Address taken = stored->second;
          TakeTextsAndDates(row, taken);
          if (SameTextsAndDates(taken, stored->second)) {
            ++unchanged;
            continue;
          }
          ++updated;
          changes += pg::CopyLine(taken);
        }
        if (!c.Exec("SET LOCAL statement_timeout = 0", f)) return false;
        if (updated > 0) {
          std::string targets;
          for (const std::string& column : Split(pg::InsertColumns())) {
            targets += (targets.empty() ? "" : ", ") + column + " = t." + column;
          }
          if (!c.Exec("CREATE TEMP TABLE borvenda_import ON COMMIT DROP AS SELECT " + pg::InsertColumns() +
                          " FROM adressen WITH NO DATA",
                      f) ||
              !c.CopyIn("COPY borvenda_import (" + pg::InsertColumns() + ") FROM STDIN", changes, f) ||
              !c.Exec("UPDATE adressen a SET " + targets + " FROM borvenda_import t WHERE a.nummer = t.nummer", {}, r,
                      f)) {
            return false;
          }
        }
        if (fresh.empty()) return KeepToken(c, f, token, 0, rows.size()) && c.Commit(f);
        return NumberCopyAndCommit(c, f, stand, token, fresh, rows.size());
      },
      &outcome.error, pg::Retry::kAskAfterCommit);
  if (done == pg::Outcome::kDone) {
    outcome.written = rows.size();
    outcome.updated = updated;
    outcome.unchanged = unchanged;
    outcome.added = rows.size() - updated - unchanged;
    outcome.error.clear();
  } else if (done == pg::Outcome::kUnknown) {
    outcome.unknown = true;
    outcome.error = UnknownOutcome(rows.size(), "importiert", outcome.error);
  }
  return outcome;
}

namespace {

// The start of "suche" of every address with the recipient's address lines: their search forms,
// each ended by the line break that joins the texts. Search form evens out more than letter
// case (ß/ss, umlauts), so the rows found are compared once more.
std::string AddressLinesPattern(const Address& address) {
  std::string joined;
  for (size_t i = 0; i < kAddressLines; ++i) joined += SearchForm(address.*kAddressTexts[i].member) + '\n';
  return LikeEscaped(text::ToUtf8(joined)) + "%";
}

// The stored addresses that may equal one of the recipients, looked up through the trigram index
// a group of recipients per statement, so a batch costs a few round trips whatever the book holds.
bool CompareStored(Connection& c, Failure& f, BatchRecipients& recipients) {
  constexpr size_t kGroup = 64;
  const std::vector<Address>& rows = recipients.Distinct();
  for (size_t first = 0; first < rows.size(); first += kGroup) {
    std::string sql;
    std::vector<std::optional<std::string>> patterns;
    for (size_t i = first; i < std::min(rows.size(), first + kGroup); ++i) {
      patterns.push_back(AddressLinesPattern(rows[i]));
      sql += (sql.empty() ? "" : " UNION ALL ") + SelectRows() + " WHERE suche LIKE $" + Num(patterns.size());
    }
    Result r;
    if (!c.Exec(sql, patterns, r, f)) return false;
    Address stored;
    for (int i = 0; i < r.Rows(); ++i) {
      pg::AddressFromRow(r, i, stored);
      recipients.Compare(stored);
    }
  }
  return true;
}

}  // namespace

ImportOutcome PgAddressStore::ImportUnknown(AddressSource& source) {
  ImportOutcome outcome;
  BatchRecipients recipients;
  if (!recipients.Read(source, outcome.error) || recipients.Count() == 0) return outcome;
  outcome.error = TextsTooLong(recipients.Distinct());
  if (!outcome.error.empty()) return outcome;
  std::vector<Address> fresh;
  const std::string token = pg::NewToken();
  const pg::Outcome done = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        Kept kept;
        // Under the numbering lock, so two workstations keeping the same recipients at once store
        // them once: the second sees the rows of the first.
        if (!LockNumbering(c, f, stand, &token, &kept)) return false;
        if (kept.found) return c.Exec("ROLLBACK", f);  // the counts are those of the attempt that was kept
        if (c.Checking()) {
          f = Failure();  // asked: not kept
          return false;
        }
        recipients.ForgetKnown();
        if (!CompareStored(c, f, recipients)) return false;
        fresh = recipients.Unknown();
        if (fresh.empty()) return KeepToken(c, f, token, 0, 0) && c.Commit(f);
        return NumberCopyAndCommit(c, f, stand, token, fresh, fresh.size());
      },
      &outcome.error, pg::Retry::kAskAfterCommit);
  if (done == pg::Outcome::kDone) {
    outcome.written = outcome.added = fresh.size();
    outcome.unchanged = recipients.Count() - fresh.size();
    outcome.error.clear();
  } else if (done == pg::Outcome::kUnknown) {
    outcome.unknown = true;
    outcome.error = UnknownOutcome(recipients.Count(), "gespeichert", outcome.error);
  }
  return outcome;
}

ImportOutcome PgAddressStore::TakeOver(const std::vector<Address>& records, int32_t highestGiven) {
  ImportOutcome outcome;
  // A text that fills its whole field of the file has lost its terminator there.
  outcome.error = TextsTooLong(records);
  if (!outcome.error.empty()) {
    outcome.error += Str(" \"borvenda-adressen check --repair\" kürzt ihn in der Adressdatei."_cp);
    return outcome;
  }
  bool notEmpty = false;
  const std::string token = pg::NewToken();
  const pg::Outcome done = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        Kept kept;
        Result r;
        if (!LockNumbering(c, f, stand, &token, &kept)) return false;
        if (kept.found) return c.Exec("ROLLBACK", f);
        if (c.Checking()) {
          f = Failure();  // asked: not kept
          return false;
        }
        if (!c.Exec("SELECT EXISTS (SELECT 1 FROM adressen)", {}, r, f)) return false;
        notEmpty = r.Text(0, 0) == "t";
        if (notEmpty) return c.Exec("ROLLBACK", f);
        std::string data;
        std::set<int32_t> externs;
        stand.highest = std::max(0, highestGiven);
        for (const Address& record : records) {
          data += pg::CopyLine(record);
          externs.insert(record.Extern);
          if (record.Nummer < kNumberLimit) stand.highest = std::max(stand.highest, record.Nummer);
        }
        // Freed Externs of addresses deleted before no longer count: the taken-over ones decide.
        stand.externFree = 1;
        while (externs.count(stand.externFree)) ++stand.externFree;
        return c.Exec("DELETE FROM borvenda_extern_frei", f) &&
               CopyAndCommit(c, f, data, stand, token, records.empty() ? 0 : records.front().Nummer, records.size());
      },
      &outcome.error, pg::Retry::kAskAfterCommit);
  if (done == pg::Outcome::kDone && notEmpty) {
    outcome.error =
        Str("Die Adressdatenbank enthält schon Adressen; übernommen wird nur in eine leere "
            "Adressdatenbank."_cp);
  } else if (done == pg::Outcome::kDone) {
    outcome.written = records.size();
    outcome.error.clear();
  } else if (done == pg::Outcome::kUnknown) {
    outcome.unknown = true;
    outcome.error = UnknownOutcome(records.size(), Str("übernommen"_cp), outcome.error);
  }
  return outcome;
}

bool PgAddressStore::Count(uint64_t& count, std::string& error) {
  return Run(
             [&](Connection& c, Failure& f) {
               Result r;
               if (!c.Exec("SELECT count(*) FROM adressen", {}, r, f)) return false;
               count = static_cast<uint64_t>(r.Int(0, 0));
               return true;
             },
             &error) == pg::Outcome::kDone;
}

CheckState PgAddressStore::Check(bool repair, const CheckReport& report) {
  report(false, Str("Datenbank: "_cp) + connection_.Where());
  pg::CheckFindings findings;
  std::string error;
  // A repair repeated after a lost answer finds nothing left to mend.
  const bool done = Run(
                        [&](Connection& c, Failure& f) {
                          findings = pg::CheckFindings();
                          return pg::CheckTables(c, f, repair, findings);
                        },
                        &error) == pg::Outcome::kDone;
  if (!done) {
    report(true, error);
    return CheckState::kFailed;
  }
  report(false, "Adressen: " + Num(findings.count));
  report(false, "Höchste vergebene Nummer: "_cp.data() + Num(findings.highestGiven));
  for (const std::string& line : findings.faults) report(false, line);
  if (findings.faults.empty()) {
    report(false, "Die Datenbank ist in Ordnung.");
    return CheckState::kSound;
  }
  if (!repair) {
    report(false, Str("Die Datenbank ist nicht in Ordnung. \"borvenda-adressen check --repair\" repariert, was sich "
                      "reparieren lässt."_cp));
    return CheckState::kFaulty;
  }
  report(false, "Repariert:");
  for (const std::string& line : findings.repairs) report(false, "  " + line);
  report(false, "Die Datenbank ist in Ordnung.");
  return CheckState::kSound;
}

}  // namespace store
