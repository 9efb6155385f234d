#include "store/postgres/pg_schema.h"

#include <string>

#include "text/cp1252_literal.h"

namespace store::pg {
namespace {

using namespace text::literals;

// Version 2: the Externs of deleted addresses below extern_frei (every Extern below it is held
// but these), so that a store after a delete finds the smallest free one without reading every
// Extern above it. A version-1 database has none: there every Extern below extern_frei is held.
constexpr const char* kCreateFreedExterns = "CREATE TABLE borvenda_extern_frei (extern integer PRIMARY KEY)";
// Version 3: the token of every change kept, with what it gave (the first Nummer, the number of
// addresses), for a day. A connection that lost the COMMIT answer asks here on a new one.
constexpr const char* kCreateDone[] = {
    "CREATE TABLE borvenda_erledigt (token text PRIMARY KEY, nummer integer NOT NULL, anzahl integer NOT NULL,"
    " zeit timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX borvenda_erledigt_zeit ON borvenda_erledigt (zeit)",
};

// Version 4: "suche" spells ä, ö, ü out as ae, oe, ue, as ß was already spelled ss; the texts
// were lower-cased before, so replacing the three letters gives exactly the new form.
constexpr const char* kSpellOutUmlauts =
    "UPDATE adressen SET suche = replace(replace(replace(suche, 'ä', 'ae'), 'ö', 'oe'), 'ü', 'ue') "
    "WHERE suche ~ '[äöü]'";

// Version 5: the journal of printed forms. Lfd comes from the one counter row, taken under its row
// lock in the transaction that inserts: numbers without gaps, in the order the rows were kept (a
// sequence would leave a gap for every transaction that did not commit). The token marks a row
// whose COMMIT answer was lost, so that it is never inserted twice.
constexpr const char* kCreateJournal[] = {
    "CREATE TABLE borvenda_journal ("
    " lfd integer PRIMARY KEY CHECK (lfd > 0),"
    " zeit timestamptz NOT NULL,"
    " arbeitsplatz text NOT NULL,"
    " formular smallint NOT NULL CHECK (formular BETWEEN 0 AND 4),"
    " name text NOT NULL, name2 text NOT NULL, strasse text NOT NULL, stadt text NOT NULL, land text NOT NULL,"
    " verwendung text NOT NULL, verwendung2 text NOT NULL, datum text NOT NULL,"
    " betrag bigint NOT NULL, gebuehr bigint NOT NULL, summe bigint NOT NULL,"
    " nummer integer NOT NULL,"
    " datei boolean NOT NULL,"
    " ausgabe text NOT NULL,"
    " auftrag integer NOT NULL,"
    " auftragsliste text NOT NULL,"
    " zeile bigint NOT NULL CHECK (zeile >= 0),"
    " stand smallint NOT NULL CHECK (stand BETWEEN 0 AND 3),"
    " standdatum integer NOT NULL,"
    " paket integer NOT NULL CHECK (paket >= 0),"
    " token text UNIQUE)",
    "CREATE INDEX borvenda_journal_zeit ON borvenda_journal (zeit)",
    "CREATE INDEX borvenda_journal_stand ON borvenda_journal (stand)",
    "CREATE TABLE borvenda_journal_zaehler (id integer PRIMARY KEY CHECK (id = 1), lfd integer NOT NULL)",
    "INSERT INTO borvenda_journal_zaehler VALUES (1, 0)",
};

// Version 6: a reprint's row names the row first printed with its values; the rows before have none.
constexpr const char* kAddReprint =
    "ALTER TABLE borvenda_journal ADD COLUMN nachdruck integer NOT NULL DEFAULT 0 CHECK (nachdruck >= 0)";

// Widths are those of the file's fields less their terminating byte. "suche" holds the eight
// texts in search form (store/search_form.h), for the trigram index of the search.
constexpr const char* kCreate[] = {
    "CREATE EXTENSION IF NOT EXISTS pg_trgm",
    "CREATE TABLE adressen ("
    " nummer integer PRIMARY KEY CHECK (nummer > 0),"
    " extern integer NOT NULL,"
    " name varchar(39) NOT NULL,"
    " typ integer NOT NULL,"
    " symbol integer NOT NULL,"
    " angelegt integer NOT NULL,"
    " name2 varchar(39) NOT NULL,"
    " strasse varchar(39) NOT NULL,"
    " stadt varchar(39) NOT NULL,"
    " land varchar(29) NOT NULL,"
    " verwendung varchar(27) NOT NULL,"
    " verwendung2 varchar(27) NOT NULL,"
    " einlieferungsdatum varchar(19) NOT NULL,"
    " gedruckt integer NOT NULL,"
    " suche text NOT NULL)",
    "CREATE INDEX adressen_extern ON adressen (extern)",
    "CREATE INDEX adressen_suche ON adressen USING gin (suche gin_trgm_ops)",
    // The highest Nummer ever given below the limit, and a value below which every Extern is taken
    // but the freed ones.
    "CREATE TABLE borvenda_stand (id integer PRIMARY KEY CHECK (id = 1), hoechste_nummer integer NOT NULL,"
    " extern_frei integer NOT NULL)",
    "INSERT INTO borvenda_stand VALUES (1, 0, 1)",
    "CREATE TABLE borvenda_version (version integer NOT NULL)",
    kCreateFreedExterns,
    kCreateDone[0],
    kCreateDone[1],
};

std::string Str(std::string_view cp1252) { return std::string(cp1252); }

// Brings a database of an older version up to this one, under the schema lock, once even when
// two workstations start at the same moment.
bool Upgrade(Connection& c, Failure& failure) {
  Result result;
  if (!c.Exec("BEGIN", failure) ||
      !c.Exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLockKey) + ")", failure) ||
      !c.Exec("SELECT version FROM borvenda_version", {}, result, failure)) {
    return false;
  }
  const int64_t version = result.Rows() > 0 ? result.Int(0, 0) : 0;
  if (version < 1 || version >= kSchemaVersion) return c.Exec("COMMIT", failure);
  if (version < 2 && !c.Exec(kCreateFreedExterns, failure)) return false;
  for (const char* sql : kCreateDone) {
    if (version < 3 && !c.Exec(sql, failure)) return false;
  }
  if (version < 4 && (!c.Exec("SET LOCAL statement_timeout = 0", failure) || !c.Exec(kSpellOutUmlauts, failure))) {
    return false;
  }
  for (const char* sql : kCreateJournal) {
    if (version < 5 && !c.Exec(sql, failure)) return false;
  }
  if (version < 6 && !c.Exec(kAddReprint, failure)) return false;
  return c.Exec("UPDATE borvenda_version SET version = $1", {std::to_string(kSchemaVersion)}, result, failure) &&
         c.Exec("COMMIT", failure);
}

}  // namespace

bool EnsureSchema(Connection& c, Failure& failure) {
  Result result;
  if (!c.Exec("SELECT version FROM borvenda_version", {}, result, failure)) {
    if (failure.connectionLost) return false;
    // No tables yet: create them, once, even when two workstations start at the same moment.
    if (!c.Exec("BEGIN", failure) ||
        !c.Exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLockKey) + ")", failure)) {
      return false;
    }
    if (!c.Exec("SELECT to_regclass('borvenda_version') IS NOT NULL", {}, result, failure)) return false;
    if (result.Text(0, 0) != "t") {
      for (const char* sql : kCreate) {
        if (!c.Exec(sql, failure)) return false;
      }
      for (const char* sql : kCreateJournal) {
        if (!c.Exec(sql, failure)) return false;
      }
      if (!c.Exec(kAddReprint, failure)) return false;
      if (!c.Exec("INSERT INTO borvenda_version VALUES ($1)", {std::to_string(kSchemaVersion)}, result, failure)) {
        return false;
      }
    }
    if (!c.Exec("COMMIT", failure)) return false;
    if (!c.Exec("SELECT version FROM borvenda_version", {}, result, failure)) return false;
  }
  int64_t version = result.Rows() > 0 ? result.Int(0, 0) : 0;
  if (version > kSchemaVersion) {
    failure.reason = std::string("Die Tabellen wurden von einer neueren Programmversion angelegt (Version "_cp) +
                     std::to_string(version) + ").";
    return false;
  }
  if (version < kSchemaVersion) {
    if (!Upgrade(c, failure) || !c.Exec("SELECT version FROM borvenda_version", {}, result, failure)) return false;
    version = result.Rows() > 0 ? result.Int(0, 0) : 0;
    if (version != kSchemaVersion) {
      failure.reason = "Die Tabellen der Version " + std::to_string(version) + Str(" lassen sich nicht umstellen."_cp);
      return false;
    }
  }
  return true;
}

}  // namespace store::pg
