#include "store/postgres/pg_address_store.h"

#include <algorithm>
#include <set>

#include "store/feedback.h"
#include "store/postgres/pg_rows.h"
#include "store/postgres/pg_schema.h"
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

const std::string kSelect = std::string("SELECT ") + pg::kColumns + " FROM adressen";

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
  int32_t highest = 0;     // highest Nummer ever given below the limit
  int32_t externFree = 1;  // every Extern below it is held, but those in borvenda_extern_frei
  std::vector<int32_t> freedTaken;  // Externs of borvenda_extern_frei given out again
};

bool LockNumbering(Connection& c, Failure& f, Stand& stand) {
  Result r;
  if (!c.Exec("BEGIN", f) || !c.Exec("SELECT pg_advisory_xact_lock(" + Num(pg::kNumberingLockKey) + ")", f) ||
      !c.Exec("SELECT hoechste_nummer, extern_frei FROM borvenda_stand WHERE id = 1", {}, r, f)) {
    return false;
  }
  if (r.Rows() != 1) {
    f.reason = Str("Der Zählerstand der Nummern fehlt in der Tabelle borvenda_stand."_cp);
    return false;
  }
  stand.highest = static_cast<int32_t>(r.Int(0, 0));
  stand.externFree = static_cast<int32_t>(std::max<int64_t>(1, r.Int(0, 1)));
  return true;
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
// there on one that no address holds.
bool ChooseNumbers(Connection& c, Failure& f, Stand& stand, std::vector<CAddressRecord*>& records) {
  Result r;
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
  for (const CAddressRecord* record : records) lowestWanted = std::min(lowestWanted, std::max(record->Extern, 1));
  if (!c.Exec(std::string("SELECT extern FROM borvenda_extern_frei WHERE extern >= $1 ORDER BY extern") +
                  (records.size() == 1 ? " LIMIT 1" : ""),
              {Num(lowestWanted)}, r, f)) {
    return false;
  }
  std::set<int32_t> freed;
  for (int i = 0; i < r.Rows(); ++i) freed.insert(static_cast<int32_t>(r.Int(i, 0)));
  for (CAddressRecord* record : records) {
    int64_t nummer = std::max<int64_t>(int64_t{stand.highest} + 1, count + 1);
    while (heldNumbers.count(static_cast<int32_t>(nummer))) ++nummer;
    if (nummer > INT32_MAX) {
      f.reason = Str("Es sind keine Nummern mehr frei."_cp);
      return false;
    }
    record->Nummer = static_cast<int32_t>(nummer);
    heldNumbers.insert(record->Nummer);
    if (record->Nummer < kNumberLimit) stand.highest = record->Nummer;
    ++count;
    const int32_t wanted = std::max(record->Extern, int32_t{1});
    const auto freedOne = wanted < stand.externFree ? freed.lower_bound(wanted) : freed.end();
    if (freedOne != freed.end() && *freedOne < stand.externFree) {
      record->Extern = *freedOne;
      stand.freedTaken.push_back(*freedOne);
      freed.erase(freedOne);
      continue;
    }
    int32_t externNr = std::max(wanted, stand.externFree);
    while (heldExterns.count(externNr)) ++externNr;
    record->Extern = externNr;
    heldExterns.insert(externNr);
    while (heldExterns.count(stand.externFree)) ++stand.externFree;
  }
  return true;
}

// The rows of an import, the numbering's new stand and the commit. Once rows were sent, a broken
// connection is not retried: the server has dropped the transaction, and the user decides
// whether to import again.
bool CopyAndCommit(Connection& c, Failure& f, const std::string& data, const Stand& stand) {
  if (c.CopyIn(std::string("COPY adressen (") + pg::kInsertColumns + ") FROM STDIN", data, f) && SaveStand(c, f, stand) &&
      c.Exec("COMMIT", f)) {
    return true;
  }
  f.connectionLost = false;
  return false;
}

}  // namespace

PgAddressStore::PgAddressStore(std::string conninfo) : connection_(std::move(conninfo)) {}

std::string PgAddressStore::Description() const {
  return Str("Adressdatenbank auf dem PostgreSQL-"_cp) + connection_.Where();
}

bool PgAddressStore::Run(const std::function<bool(Connection&, Failure&)>& work, std::string* error) {
  std::string message;
  const bool done = connection_.Run(
      [&](Connection& c, Failure& f) {
        if (!schemaReady_) {
          if (!pg::EnsureSchema(c, f)) return false;
          schemaReady_ = true;
        }
        return work(c, f);
      },
      message);
  if (!done) {
    if (error) {
      *error = message;
    } else {
      GetMessageOutput().ShowError(message);
    }
  }
  return done;
}

bool PgAddressStore::Ready(std::string* error) {
  return Run([](Connection&, Failure&) { return true; }, error);
}

AddressStore::OpenState PgAddressStore::Open(Access, std::string& message) {
  return Ready(&message) ? OpenState::kReady : OpenState::kUnreachable;
}

StoredEntry PgAddressStore::StoreEntry(const AddressEntry& entry, int32_t loadedNumber) {
  StoredEntry result;
  std::string error;
  CAddressRecord recalled;
  Lookup found = Lookup::kMissing;
  if (loadedNumber > 0) {
    if (!Run(
            [&](Connection& c, Failure& f) {
              Result r;
              if (!c.Exec(kSelect + " WHERE nummer = $1", {Num(loadedNumber)}, r, f)) return false;
              found = r.Rows() == 1 ? Lookup::kFound : Lookup::kMissing;
              if (found == Lookup::kFound) pg::RecordFromRow(r, 0, recalled);
              return true;
            },
            &error)) {
      result.reason = error;
      return result;
    }
  }
  CDate today;
  today.SetToday();
  if (found == Lookup::kFound) {
    // Asked outside any transaction: the user may take a while to answer.
    const bool copy = EntryDiffers(recalled, entry) && AskToSaveChanges();
    if (copy) CopyEntryTexts(entry, recalled);
    recalled.Gedruckt = today;
    bool updated = false;
    if (!Run(
            [&](Connection& c, Failure& f) {
              // Only while the address still holds that Nummer; deleted meanwhile, it is stored anew.
              const auto p = pg::RecordParams(recalled);
              Result r;
              if (!c.Exec("UPDATE adressen SET name = $2, name2 = $3, strasse = $4, stadt = $5, land = $6, "
                          "verwendung = $7, verwendung2 = $8, einlieferungsdatum = $9, gedruckt = $10, suche = $11 "
                          "WHERE nummer = $1",
                          {p[0], p[2], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14]}, r, f)) {
                return false;
              }
              updated = std::string(PQcmdTuples(r.Get())) == "1";
              return true;
            },
            &error)) {
      result.reason = error;
      return result;
    }
    if (updated) {
      result.nummer = recalled.Nummer;
      return result;
    }
  }
  CAddressRecord record;
  record.Clear();
  CopyEntryTexts(entry, record);
  record.Gedruckt = today;
  if (!Run(
          [&](Connection& c, Failure& f) {
            Stand stand;
            CAddressRecord attempt = record;
            std::vector<CAddressRecord*> one{&attempt};
            Result r;
            if (!LockNumbering(c, f, stand) || !ChooseNumbers(c, f, stand, one) ||
                !c.Exec(std::string("INSERT INTO adressen (") + pg::kInsertColumns +
                            ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
                        pg::RecordParams(attempt), r, f) ||
                !SaveStand(c, f, stand) || !c.Exec("COMMIT", f)) {
              return false;
            }
            result.nummer = attempt.Nummer;
            return true;
          },
          &error)) {
    result.nummer = 0;
    result.reason = error;
  }
  return result;
}

Lookup PgAddressStore::Find(int32_t nummer, CAddressRecord& record) {
  if (nummer <= 0) return Lookup::kMissing;
  Lookup found = Lookup::kMissing;
  const bool read = Run([&](Connection& c, Failure& f) {
    Result r;
    if (!c.Exec(kSelect + " WHERE nummer = $1", {Num(nummer)}, r, f)) return false;
    found = r.Rows() == 1 ? Lookup::kFound : Lookup::kMissing;
    if (found == Lookup::kFound) pg::RecordFromRow(r, 0, record);
    return true;
  });
  return read ? found : Lookup::kFailed;
}

bool PgAddressStore::Select(const std::string& likePattern, const AddressVisitor& visit) {
  return Run([&](Connection& c, Failure& f) {
    // One statement whose rows stream in as the server finds them: no round trip per batch, no
    // table in memory. Binary, so the client only copies bytes into the records.
    std::string where;
    if (!likePattern.empty()) {
      std::string literal;
      if (!c.Literal(likePattern, literal, f)) return false;
      where = " WHERE suche LIKE " + literal;
    }
    pg::CopyRowReader reader;
    size_t seen = 0;
    const bool done = c.CopyOut("COPY (" + kSelect + where + " ORDER BY nummer) TO STDOUT (FORMAT binary)",
                                [&](std::string_view message) {
                                  return reader.Read(message, [&](const CAddressRecord& record) {
                                    ++seen;
                                    return visit(record);
                                  });
                                },
                                f);
    if (!done) {
      // Rows already handed on must not come a second time from a retry.
      if (seen > 0) f.connectionLost = false;
      return false;
    }
    if (reader.Bad()) {
      f.reason = Str("Die Adressdatenbank lieferte Zeilen in unerwarteter Form."_cp);
      return false;
    }
    return true;
  });
}

bool PgAddressStore::Search(std::string_view term, const AddressVisitor& visit) {
  const std::string wanted = SearchForm(term);
  if (wanted.empty()) return List(visit);
  // The trigram index finds the rows whose joined search texts hold the term. A term without a
  // line break can only match inside one text, so that is the answer; one with a line break
  // could match across two texts, and the comparison of the file decides.
  const std::string pattern = "%" + LikeEscaped(text::ToUtf8(wanted)) + "%";
  if (wanted.find('\n') == std::string::npos) return Select(pattern, visit);
  return Select(pattern, [&](const CAddressRecord& record) { return !AddressHoldsTerm(record, wanted) || visit(record); });
}

bool PgAddressStore::List(const AddressVisitor& visit) { return Select("", visit); }

Lookup PgAddressStore::Delete(int32_t nummer) {
  if (nummer <= 0) return Lookup::kMissing;
  Lookup deleted = Lookup::kMissing;
  const bool done = Run([&](Connection& c, Failure& f) {
    Stand stand;
    Result r;
    if (!LockNumbering(c, f, stand) ||
        !c.Exec("DELETE FROM adressen WHERE nummer = $1 RETURNING extern", {Num(nummer)}, r, f)) {
      return false;
    }
    deleted = r.Rows() == 1 ? Lookup::kFound : Lookup::kMissing;
    // Its Extern is free again, unless another address holds the same one (a migrated file may).
    if (deleted == Lookup::kFound && r.Int(0, 0) >= 1 && r.Int(0, 0) < stand.externFree &&
        !c.Exec("INSERT INTO borvenda_extern_frei SELECT $1::integer WHERE NOT EXISTS (SELECT 1 FROM adressen "
                "WHERE extern = $1::integer) ON CONFLICT DO NOTHING",
                {Num(r.Int(0, 0))}, r, f)) {
      return false;
    }
    return c.Exec("COMMIT", f);
  });
  return done ? deleted : Lookup::kFailed;
}

ImportOutcome PgAddressStore::Import(std::vector<CAddressRecord>& records) {
  ImportOutcome outcome;
  if (records.empty()) return outcome;
  std::vector<CAddressRecord> numbered;
  const bool done = Run(
      [&](Connection& c, Failure& f) {
        numbered = records;
        std::vector<CAddressRecord*> pointers;
        for (CAddressRecord& r : numbered) pointers.push_back(&r);
        Stand stand;
        if (!LockNumbering(c, f, stand) || !ChooseNumbers(c, f, stand, pointers)) return false;
        std::string data;
        for (const CAddressRecord& r : numbered) data += pg::CopyLine(r);
        return CopyAndCommit(c, f, data, stand);
      },
      &outcome.error);
  if (done) {
    records = std::move(numbered);
    outcome.written = records.size();
  }
  return outcome;
}

ImportOutcome PgAddressStore::TakeOver(const std::vector<CAddressRecord>& records, int32_t highestGiven) {
  ImportOutcome outcome;
  bool notEmpty = false;
  const bool done = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        Result r;
        if (!LockNumbering(c, f, stand) || !c.Exec("SELECT EXISTS (SELECT 1 FROM adressen)", {}, r, f)) return false;
        notEmpty = r.Text(0, 0) == "t";
        if (notEmpty) return true;
        std::string data;
        std::set<int32_t> externs;
        stand.highest = std::max(0, highestGiven);
        for (const CAddressRecord& record : records) {
          data += pg::CopyLine(record);
          externs.insert(record.Extern);
          if (record.Nummer < kNumberLimit) stand.highest = std::max(stand.highest, record.Nummer);
        }
        // Freed Externs of addresses deleted before no longer count: the taken-over ones decide.
        stand.externFree = 1;
        while (externs.count(stand.externFree)) ++stand.externFree;
        return c.Exec("DELETE FROM borvenda_extern_frei", f) && CopyAndCommit(c, f, data, stand);
      },
      &outcome.error);
  if (done && notEmpty) {
    outcome.error = Str("Die Adressdatenbank enthält schon Adressen; übernommen wird nur in eine leere "
                        "Adressdatenbank."_cp);
  } else if (done) {
    outcome.written = records.size();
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
      &error);
}

CheckState PgAddressStore::Check(bool repair, const CheckReport& report) {
  report(false, Str("Datenbank: "_cp) + connection_.Where());
  int64_t count = 0, highestHeld = 0, highestGiven = 0;
  std::string error;
  const bool read = Run(
      [&](Connection& c, Failure& f) {
        Result r;
        if (!c.Exec("SELECT count(*), coalesce(max(nummer) FILTER (WHERE nummer < $1), 0), "
                    "(SELECT hoechste_nummer FROM borvenda_stand WHERE id = 1) FROM adressen",
                    {Num(kNumberLimit)}, r, f)) {
          return false;
        }
        count = r.Int(0, 0);
        highestHeld = r.Int(0, 1);
        highestGiven = r.Int(0, 2);
        return true;
      },
      &error);
  if (!read) {
    report(true, error);
    return CheckState::kFailed;
  }
  report(false, "Adressen: " + Num(count));
  report(false, "Höchste vergebene Nummer: "_cp.data() + Num(highestGiven));
  if (highestGiven >= highestHeld) {
    report(false, "Die Datenbank ist in Ordnung.");
    return CheckState::kSound;
  }
  // Numbers written into the table by hand, past the numbering.
  report(false, "Der Zählerstand liegt unter der höchsten gespeicherten Nummer "_cp.data() + Num(highestHeld) + ".");
  if (!repair) {
    report(false, Str("Die Datenbank ist nicht in Ordnung. \"borvenda-adressen check --repair\" repariert, was sich "
                      "reparieren lässt."_cp));
    return CheckState::kFaulty;
  }
  const bool mended = Run(
      [&](Connection& c, Failure& f) {
        Stand stand;
        if (!LockNumbering(c, f, stand)) return false;
        stand.highest = std::max<int32_t>(stand.highest, static_cast<int32_t>(highestHeld));
        return SaveStand(c, f, stand) && c.Exec("COMMIT", f);
      },
      &error);
  if (!mended) {
    report(true, error);
    return CheckState::kFailed;
  }
  report(false, "Zählerstand auf "_cp.data() + Num(highestHeld) + " gesetzt.");
  report(false, "Die Datenbank ist in Ordnung.");
  return CheckState::kSound;
}

}  // namespace store
