/*
 * Checks the address table and its two counters inside one transaction and, if asked, repairs what
 * it finds. A first query reads the row count, the highest Nummer below the limit, the stored
 * counters and whether the primary key exists. A second selects only faulty rows and turns each
 * into fault lines and a line of mends. Without repair, or with nothing wrong, everything is
 * rolled back. A repair holds the numbering lock from the start, renumbers, rewrites each faulty
 * row by its ctid, resets the counters, restores the key and commits.
 */
#include "store/postgres/pg_check.h"

#include <algorithm>
#include <set>

#include "store/number_limit.h"
#include "store/postgres/pg_rows.h"
#include "store/postgres/pg_schema.h"
#include "text/cp1252_literal.h"

namespace store::pg {
namespace {

using namespace text::literals;

std::string Str(std::string_view cp1252) { return std::string(cp1252); }
std::string Num(int64_t n) { return std::to_string(n); }

// The text columns and their widths: those of the file's fields less the terminating byte.
struct TextColumn {
  const char* column;
  const char* label;
  int width;
};
constexpr TextColumn kTexts[] = {
    {"name", "Name", 39},
    {"name2", "Name2", 39},
    {"strasse", "Strasse", 39},
    {"stadt", "Stadt", 39},
    {"land", "Land", 29},
    {"verwendung", "Verwendung", 27},
    {"verwendung2", "Verwendung2", 27},
    {"einlieferungsdatum", "Einlieferungsdatum", 19},
};

// A yyyymmdd number the program reads as a date, or 0 for none (the rule of CDate::Set).
std::string BadDate(const char* column) {
  // The range tests are coarse: 20241301 fails because 13 is not a month, but 20240231 passes
  // since only day 1 to 31 is tested.
  const std::string c = column;
  return "(" + c + " <> 0 AND (" + c + " < 0 OR " + c + " / 10000 > 2100 OR " + c +
         " / 100 % 100 NOT BETWEEN 1 AND 12 OR " + c + " % 100 NOT BETWEEN 1 AND 31))";
}

}  // namespace

bool CheckTables(Connection& c, Failure& f, bool repair, CheckFindings& findings) {
  Result r;
  // A check reads the whole table: no statement time-out; a repair holds the numbering.
  if (!c.Exec("BEGIN", f) || !c.Exec("SET LOCAL statement_timeout = 0", f)) return false;
  // The transaction-level advisory lock lasts until COMMIT or ROLLBACK, so no workstation can hand
  // out a number while rows are renumbered.
  if (repair && !c.Exec("SELECT pg_advisory_xact_lock(" + Num(kNumberingLockKey) + ")", f)) return false;
  // The count covers every row, including those at or above the limit. The max ignores those rows
  // and is 0 on an empty table via coalesce. The key test comes back as the text "t" or "f".
  if (!c.Exec("SELECT count(*), coalesce(max(nummer) FILTER (WHERE nummer < $1), 0), "
              "(SELECT hoechste_nummer FROM borvenda_stand WHERE id = 1), "
              "(SELECT extern_frei FROM borvenda_stand WHERE id = 1), "
              "EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = 'adressen'::regclass AND contype = 'p') "
              "FROM adressen",
              {Num(kNumberLimit)}, r, f)) {
    return false;
  }
  findings.count = r.Int(0, 0);
  const int64_t highestHeld = r.Int(0, 1);
  findings.highestGiven = r.Int(0, 2);
  const int64_t externFree = r.Int(0, 3);
  const bool hasKey = r.Text(0, 4) == "t";

  // The rows with a fault, with what is wrong: the second and later row of a Nummer, a Nummer
  // below 1, a bad date, a text too long.
  std::string lengths, where;
  for (const TextColumn& t : kTexts) {
    lengths += std::string(", length(") + t.column + ") > " + Num(t.width) + " AS " + t.column + "_zu_lang";
    where += std::string(" OR length(") + t.column + ") > " + Num(t.width);
  }
  // row_number over each Nummer in ctid order lets the physically first row keep its Nummer; only
  // later copies get nth > 1. Rows come back ordered by Nummer and ctid.
  if (!c.Exec(
          "SELECT zeile::text AS zeile, " + Columns() + ", nth > 1 AS mehrfach, " + BadDate("angelegt") +
              " AS angelegt_falsch, " + BadDate("gedruckt") + " AS gedruckt_falsch" + lengths +
              ", angelegt AS angelegt_wert, gedruckt AS gedruckt_wert FROM (SELECT *, row_number() OVER "
              "(PARTITION BY nummer ORDER BY ctid) AS nth, ctid AS zeile FROM adressen) a WHERE nth > 1 OR nummer < 1 OR " +
              BadDate("angelegt") + " OR " + BadDate("gedruckt") + where + " ORDER BY nummer, zeile",
          {}, r, f)) {
    return false;
  }
  // PQfnumber looks up a result column by its name, so the fixed columns and the generated
  // *_zu_lang columns are found without counting positions.
  const auto column = [&r](const std::string& name) { return PQfnumber(r.Get(), name.c_str()); };
  std::vector<std::pair<std::string, Address>> mended;
  std::vector<size_t> renumber;
  for (int row = 0; row < r.Rows(); ++row) {
    Address address;
    AddressFromRow(r, row, address);
    const std::string at = "Nummer " + r.Text(row, column("nummer"));
    std::string what;
    const auto note = [&](const std::string& fault, const std::string& mend) {
      findings.faults.push_back(at + ": " + fault);
      // Duplicate and invalid numbers pass an empty mend; they get their new number in the
      // renumbering step, which appends it to this row's line.
      if (!mend.empty()) what += (what.empty() ? "" : ", ") + mend;
    };
    const bool duplicate = r.Text(row, column("mehrfach")) == "t";
    if (duplicate) note("kommt mehrmals vor", "");
    if (address.Nummer < 1) note(Str("ist keine gültige Nummer"_cp), "");
    if (r.Text(row, column("angelegt_falsch")) == "t") {
      note("Angelegt " + r.Text(row, column("angelegt_wert")) + Str(" ist kein Datum"_cp), "Angelegt leer");
    }
    if (r.Text(row, column("gedruckt_falsch")) == "t") {
      note("Gedruckt " + r.Text(row, column("gedruckt_wert")) + Str(" ist kein Datum"_cp), "Gedruckt leer");
    }
    for (const TextColumn& t : kTexts) {
      if (r.Text(row, column(std::string(t.column) + "_zu_lang")) != "t") continue;
      note(std::string(t.label) + Str(" ist länger als "_cp) + Num(t.width) + " Zeichen",
           std::string(t.label) + " auf " + Num(t.width) + Str(" Zeichen gekürzt"_cp));
    }
    // Every faulty row is kept with its ctid so that the repair can rewrite exactly that physical
    // row, even when two rows share a Nummer.
    mended.push_back({r.Text(row, column("zeile")), address});
    if (duplicate || address.Nummer < 1) renumber.push_back(mended.size() - 1);
    // With no text or date mend, the line ends in ": ". The renumbering step checks for this
    // trailing space before adding a comma.
    findings.repairs.push_back(at + ": " + what);
  }

  // Every Extern below extern_frei must be held or listed as freed; else new ones would pass
  // Externs that are free, up to the end of the range.
  if (!c.Exec(
          "SELECT (SELECT count(DISTINCT extern) FROM adressen WHERE extern >= 1 AND extern < $1::integer) + "
          "(SELECT count(*) FROM borvenda_extern_frei f WHERE f.extern >= 1 AND f.extern < $1::integer AND NOT EXISTS "
          "(SELECT 1 FROM adressen a WHERE a.extern = f.extern)) = $1::integer - 1",
          {Num(externFree)}, r, f)) {
    return false;
  }
  // A counter below 1 is unsound whatever the query returned.
  const bool externsSound = externFree >= 1 && r.Text(0, 0) == "t";
  if (!externsSound) {
    findings.faults.push_back(Str("Der Zählerstand der Extern-Nummern ("_cp) + Num(externFree) +
                              Str(") überspringt Extern-Nummern, die keine Adresse trägt."_cp));
  }
  if (findings.highestGiven < highestHeld) {
    findings.faults.push_back(Str("Der Zählerstand liegt unter der höchsten gespeicherten Nummer "_cp) +
                              Num(highestHeld) + ".");
  }
  if (!hasKey) findings.faults.push_back(Str("Der Primärschlüssel der Tabelle adressen (nummer) fehlt."_cp));
  if (!repair || findings.faults.empty()) return c.Exec("ROLLBACK", f);

  // New numbers as a new address would get them: above every number that counts, none held.
  if (!c.Exec("SELECT nummer FROM adressen WHERE nummer >= $1", {Num(kNumberLimit)}, r, f)) return false;
  std::set<int64_t> held;
  for (int i = 0; i < r.Rows(); ++i) held.insert(r.Int(i, 0));
  int64_t highest = std::max(findings.highestGiven, highestHeld);
  // Example: counter 120, highest stored 118, 130 rows gives next = max(121, 131) = 131.
  int64_t next = std::max(highest + 1, findings.count + 1);
  for (const size_t i : renumber) {
    while (next <= INT32_MAX && held.count(next)) ++next;
    if (next > INT32_MAX) {
      f.reason = Str("Es sind keine Nummern mehr frei."_cp);
      return false;
    }
    Address& address = mended[i].second;
    std::string& line = findings.repairs[i];
    line += (line.back() == ' ' ? "" : ", ") + std::string("neue Nummer ") + Num(next);
    address.Nummer = static_cast<int32_t>(next);
    held.insert(next);
    // Like the counter itself, only new numbers below the limit raise the highest number given.
    if (next < kNumberLimit) highest = std::max(highest, next);
    ++next;
  }
  for (const auto& [ctid, address] : mended) {
    // $1 is the ctid; SetClause numbers its values from $2 onward and appends them to params.
    std::vector<std::optional<std::string>> params{ctid};
    const std::string set = SetClause(AddressValues(address),
                                      {"nummer", "name", "name2", "strasse", "stadt", "land", "verwendung",
                                       "verwendung2", "einlieferungsdatum", "angelegt", "gedruckt", "suche"},
                                      2, params);
    if (!c.Exec("UPDATE adressen " + set + " WHERE ctid = $1::tid", params, r, f)) return false;
  }
  std::vector<std::string> counters;
  if (!externsSound) {
    // From the smallest Extern no address holds on: every one below it is held.
    if (!c.Exec("SELECT min(e + 1) FROM (SELECT 0::bigint AS e UNION SELECT DISTINCT extern FROM adressen "
                "WHERE extern >= 1) h WHERE e + 1 <= 2147483647 AND NOT EXISTS (SELECT 1 FROM adressen "
                "WHERE extern = h.e + 1)",
                {}, r, f) ||
        !c.Exec("DELETE FROM borvenda_extern_frei", f)) {
      return false;
    }
    // NULL only when every Extern up to 2147483647 is held.
    const std::string smallest = r.IsNull(0, 0) ? "2147483647" : r.Text(0, 0);
    if (!c.Exec("UPDATE borvenda_stand SET extern_frei = $1 WHERE id = 1", {smallest}, r, f)) return false;
    findings.repairs.push_back(Str("Zählerstand der Extern-Nummern auf "_cp) + smallest + " gesetzt.");
  }
  // The counter is only ever raised here, never lowered.
  if (highest > findings.highestGiven) {
    if (!c.Exec("UPDATE borvenda_stand SET hoechste_nummer = $1 WHERE id = 1", {Num(highest)}, r, f)) return false;
    findings.repairs.push_back(Str("Zählerstand auf "_cp) + Num(highest) + " gesetzt.");
  }
  if (!hasKey) {
    // This runs after every duplicate has been given a new number, as a primary key on nummer
    // requires unique values.
    if (!c.Exec("ALTER TABLE adressen ADD PRIMARY KEY (nummer)", f)) return false;
    findings.repairs.push_back(Str("Primärschlüssel der Tabelle adressen wieder angelegt."_cp));
  }
  return c.Commit(f);
}

}  // namespace store::pg
