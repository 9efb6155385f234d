/*
 * Keeps the forms journal in the server table borvenda_journal, with its counter in the single row
 * id 1 of borvenda_journal_zaehler. The kColumns table maps each JournalRow field to a column by
 * name, and every statement text is built from it: the select list, the insert, the COPY columns
 * and the copy select. ServerJournal sends each operation through Connection::Run and first makes
 * sure of the schema once per object. Writes lock the counter row before anything else, so
 * numbering is serialised and a token lookup after a lost COMMIT answer sees any finished earlier
 * attempt. Reading and comparing go page by page in lfd order, and TakeOver moves a whole journal
 * into an empty table through a temporary table.
 */
#include "store/postgres/pg_journal.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "settings/data_ini.h"
#include "store/file/journal.h"
#include "store/postgres/pg_schema.h"
#include "text/char_class.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store::pg {
namespace {

using namespace text::literals;

std::string Str(std::string_view cp1252) { return std::string(cp1252); }
std::string Num(int64_t n) { return std::to_string(n); }

// from_chars leaves 0 on empty or non-numeric text and stops at the first non-digit, so "12.5"
// gives 12.
int64_t Parse(std::string_view text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// One column of borvenda_journal: how a row's field is written into it and read from it (as text).
struct Column {
  std::string_view name;
  std::string_view read;   // the select expression giving the column's text; empty: the name
  std::string_view write;  // the insert expression around the parameter "?"; empty: the parameter
  // The field as the text sent as a parameter or written as a COPY field.
  std::string (*get)(const JournalRow&);
  // Stores a column's text back into the field.
  void (*set)(JournalRow&, std::string_view);
};

// For integer members: written through int64_t and read back cast to the member's own type.
template <auto Member>
constexpr Column Number(std::string_view name) {
  return {name,
          {},
          {},
          [](const JournalRow& r) { return Num(static_cast<int64_t>(r.*Member)); },
          [](JournalRow& r, std::string_view v) {
            r.*Member = static_cast<std::remove_reference_t<decltype(r.*Member)>>(Parse(v));
          }};
}
// For text members: sent to the server as UTF-8 and converted back on reading.
template <std::string JournalRow::*Member>
constexpr Column Text(std::string_view name) {
  return {name,
          {},
          {},
          [](const JournalRow& r) { return text::ToUtf8(r.*Member); },
          [](JournalRow& r, std::string_view v) { r.*Member = text::FromUtf8Lossy(v); }};
}

// Every field of JournalRow but the Lfd, which the counter gives; the columns are found by these
// names, never by their place in the table.
constexpr Column kColumns[] = {
    {"zeit", "extract(epoch FROM zeit)::bigint", "to_timestamp(?)", [](const JournalRow& r) { return Num(r.time); },
     [](JournalRow& r, std::string_view v) { r.time = Parse(v); }},
    Text<&JournalRow::workstation>("arbeitsplatz"),
    Number<&JournalRow::kind>("formular"),
    Text<&JournalRow::name>("name"),
    Text<&JournalRow::name2>("name2"),
    Text<&JournalRow::strasse>("strasse"),
    Text<&JournalRow::stadt>("stadt"),
    Text<&JournalRow::land>("land"),
    Text<&JournalRow::verwendung>("verwendung"),
    Text<&JournalRow::verwendung2>("verwendung2"),
    Text<&JournalRow::datum>("datum"),
    Number<&JournalRow::amountCents>("betrag"),
    Number<&JournalRow::feeCents>("gebuehr"),
    Number<&JournalRow::totalCents>("summe"),
    Number<&JournalRow::nummer>("nummer"),
    {"datei",
     {},
     {},
     [](const JournalRow& r) { return std::string(r.toFile ? "true" : "false"); },
     [](JournalRow& r, std::string_view v) { r.toFile = v == "t" || v == "true"; }},
    Text<&JournalRow::output>("ausgabe"),
    Number<&JournalRow::jobId>("auftrag"),
    Text<&JournalRow::batchFile>("auftragsliste"),
    Number<&JournalRow::batchLine>("zeile"),
    {"stand",
     {},
     {},
     [](const JournalRow& r) { return Num(static_cast<int>(r.state)); },
     [](JournalRow& r, std::string_view v) {
       // A state outside 0 to 3 is read as kNone and not as an unknown enum value.
       const int64_t state = Parse(v);
       r.state = state >= 0 && state <= 3 ? static_cast<PaymentState>(state) : PaymentState::kNone;
     }},
    Number<&JournalRow::paidDate>("standdatum"),
    Number<&JournalRow::parcelLfd>("paket"),
    Number<&JournalRow::reprintOf>("nachdruck"),
};

// "lfd, extract(...) AS zeit, arbeitsplatz, ...": what a row is read from.
const std::string& SelectList() {
  // Built once on first use. E.g. the start is "lfd, extract(epoch FROM zeit)::bigint AS zeit,
  // arbeitsplatz", so the time comes back as whole seconds.
  static const std::string list = [] {
    std::string l = "lfd";
    for (const Column& c : kColumns) {
      l += ", ";
      l += c.read.empty() ? std::string(c.name) : std::string(c.read) + " AS " + std::string(c.name);
    }
    return l;
  }();
  return list;
}

// "INSERT INTO borvenda_journal (lfd, zeit, ..., token) VALUES (lfd, to_timestamp($1), ..., $n)": the
// parameters take the types of their columns.
std::string InsertStatement(const std::string& lfdExpression) {
  // lfd gets the caller's expression, and each column gets the next numbered parameter, put in
  // place of "?" in a write expression. zeit becomes to_timestamp($1) and arbeitsplatz $2. After
  // the 24 columns the token takes $25.
  std::string names = "lfd", values = lfdExpression;
  int n = 1;
  for (const Column& c : kColumns) {
    names += ", " + std::string(c.name);
    const std::string param = "$" + Num(n++);
    std::string value = c.write.empty() ? param : std::string(c.write);
    if (const size_t at = value.find('?'); at != std::string::npos) value.replace(at, 1, param);
    values += ", " + value;
  }
  return "INSERT INTO borvenda_journal (" + names + ", token) VALUES (" + values + ", $" + Num(n) + ")";
}

// "lfd, zeit, arbeitsplatz, ...": the columns a row is copied in.
const std::string& CopyColumns() {
  // The same order as CopyLine writes its fields.
  static const std::string list = [] {
    std::string l = "lfd";
    for (const Column& c : kColumns) l += ", " + std::string(c.name);
    return l;
  }();
  return list;
}

// The copied columns as the journal takes them: "lfd, to_timestamp(zeit), arbeitsplatz, ...".
const std::string& CopySelect() {
  static const std::string list = [] {
    std::string l = "lfd";
    for (const Column& c : kColumns) {
      // Each write expression with the column's own name in place of "?": zeit becomes
      // to_timestamp(zeit) and turns the temporary table's bigint seconds into a timestamp.
      std::string value = c.write.empty() ? "?" : std::string(c.write);
      value.replace(value.find('?'), 1, std::string(c.name));
      l += ", " + value;
    }
    return l;
  }();
  return list;
}

// One row in COPY's text format, in the order of CopyColumns.
std::string CopyLine(const JournalRow& row) {
  // Tab-separated and newline-ended. The time goes as epoch seconds, matching the bigint that
  // TakeOver gives the temporary zeit column.
  std::string line = Num(row.lfd);
  for (const Column& c : kColumns) line += "\t" + CopyField(c.get(row));
  return line + "\n";
}

std::vector<std::optional<std::string>> Values(const JournalRow& row) {
  std::vector<std::optional<std::string>> values;
  // Parameters $1 to $24 in kColumns order. InsertJournalRow appends the token as the last one.
  for (const Column& c : kColumns) values.emplace_back(c.get(row));
  return values;
}

// The place of each column in a result of SelectList, found by its name.
struct Fields {
  int lfd = 0;
  int column[std::size(kColumns)] = {};
};
// PQfnumber finds columns by name, so the order of the select list does not matter. It gives -1
// for a name that is not in the result.
Fields FieldsOf(const Result& r) {
  Fields fields;
  fields.lfd = PQfnumber(r.Get(), "lfd");
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    fields.column[i] = PQfnumber(r.Get(), std::string(kColumns[i].name).c_str());
  }
  return fields;
}

void RowFrom(const Result& r, const Fields& fields, int at, JournalRow& row) {
  // Reset first, so members outside kColumns start from their defaults and keep nothing from an
  // earlier row.
  row = JournalRow();
  row.lfd = static_cast<uint32_t>(r.Int(at, fields.lfd));
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    const int field = fields.column[i];
    // Each value is taken with its length. A NULL column gives empty text, which Number's setter
    // reads as 0.
    kColumns[i].set(
        row, std::string_view(PQgetvalue(r.Get(), at, field), static_cast<size_t>(PQgetlength(r.Get(), at, field))));
  }
}

bool LockCounter(Connection& c, Failure& f) {
  Result r;
  // FOR UPDATE on the counter row makes each writer wait here until the holder's transaction ends.
  // lock_timeout turns a long wait into failure 55P03.
  if (!c.Exec("SELECT lfd FROM borvenda_journal_zaehler WHERE id = 1 FOR UPDATE", {}, r, f)) return false;
  // A missing counter row is reported as a failure; there is then nothing to lock.
  if (r.Rows() != 1) {
    f.reason = Str("Der Zähler des Journals fehlt in der Tabelle borvenda_journal_zaehler."_cp);
    return false;
  }
  return true;
}

// Two rows are the same when every field is: what migrate compares.
bool SameRow(const JournalRow& a, const JournalRow& b) {
  // The lfd and then the text each column's get produces, i.e. exactly what would be written to
  // the server.
  if (a.lfd != b.lfd) return false;
  for (const Column& c : kColumns) {
    if (c.get(a) != c.get(b)) return false;
  }
  return true;
}

constexpr int kPage = 5000;
constexpr size_t kCopyRows = 5000;

}  // namespace

bool JournalRowFits(const JournalRow& row, std::string& message) {
  uint8_t bytes[kJournalRowBytes];
  // The row fits when EncodeJournalRow can write it into kJournalRowBytes, so the server journal
  // takes only what the fixed-size record can hold.
  if (EncodeJournalRow(row, bytes)) return true;
  message = Str("Die Angaben des Formulars sind zu lang für eine Zeile des Journals."_cp);
  return false;
}

bool KeptJournalRow(Connection& c, Failure& f, const std::string& token, uint32_t& lfd) {
  Result r;
  lfd = 0;
  if (!c.Exec("SELECT lfd FROM borvenda_journal WHERE token = $1", {token}, r, f)) return false;
  // lfd stays 0 when no row, or more than one row, carries the token.
  if (r.Rows() == 1) lfd = static_cast<uint32_t>(r.Int(0, 0));
  return true;
}

bool InsertJournalRow(Connection& c, Failure& f, JournalRow& row, const std::string& token, bool& kept) {
  kept = false;
  uint32_t found = 0;
  // Under the counter's lock a transaction of the same token that still ran has ended.
  if (!LockCounter(c, f) || !KeptJournalRow(c, f, token, found)) return false;
  // Already kept: the row with this token comes from an earlier run whose COMMIT answer was lost.
  // Its number is returned and nothing is inserted.
  if (found != 0) {
    row.lfd = found;
    kept = true;
    return true;
  }
  // The counter is raised and the row inserted in one statement, so the number taken is the number
  // the row gets. The text is built once.
  static const std::string insert =
      "WITH n AS (UPDATE borvenda_journal_zaehler SET lfd = lfd + 1 WHERE id = 1 RETURNING lfd) " +
      InsertStatement("(SELECT lfd FROM n)") + " RETURNING lfd";
  std::vector<std::optional<std::string>> params = Values(row);
  params.emplace_back(token);
  Result r;
  if (!c.Exec(insert, params, r, f)) return false;
  row.lfd = static_cast<uint32_t>(r.Int(0, 0));
  return true;
}

// Rows numbered above after, at most limit of them, in lfd order. Paging by key means that the
// next page starts after the last number seen.
bool ReadJournalPage(Connection& c, Failure& f, uint32_t after, int limit, std::vector<JournalRow>& rows) {
  static const std::string select =
      "SELECT " + SelectList() + " FROM borvenda_journal WHERE lfd > $1 ORDER BY lfd LIMIT $2";
  Result r;
  rows.clear();
  if (!c.Exec(select, {Num(after), Num(limit)}, r, f)) return false;
  rows.resize(static_cast<size_t>(r.Rows()));
  const Fields fields = FieldsOf(r);
  for (int i = 0; i < r.Rows(); ++i) RowFrom(r, fields, i, rows[static_cast<size_t>(i)]);
  return true;
}

ServerJournal::ServerJournal(std::string conninfo, int waitSeconds) : connection_(std::move(conninfo), waitSeconds) {}

Outcome ServerJournal::Run(const std::function<bool(Connection&, Failure&)>& work, std::string& error, Retry retry) {
  return connection_.Run(
      [&](Connection& c, Failure& f) {
        // The flag is set only after EnsureSchema succeeds, so a failure makes the next Run try
        // again.
        if (!schemaReady_) {
          if (!EnsureSchema(c, f)) return false;
          schemaReady_ = true;
        }
        return work(c, f);
      },
      error, retry);
}

bool ServerJournal::Record(JournalRow& row, std::string& message) {
  // Zero until the row is known to be kept.
  row.lfd = 0;
  std::string error;
  if (!JournalRowFits(row, error)) {
    message = journal::NotRecordedText(error);
    return false;
  }
  // One token for every attempt, so a second run after a lost COMMIT answer finds the first run's
  // row instead of adding another.
  const std::string token = NewToken();
  uint32_t lfd = 0;
  const Outcome outcome = Run(
      [&](Connection& c, Failure& f) {
        // Each run works on a copy, so a failed attempt leaves row as the caller gave it.
        JournalRow attempt = row;
        bool kept = false;
        if (!c.Exec("BEGIN", f) || !InsertJournalRow(c, f, attempt, token, kept)) return false;
        // The earlier run's row stands, so this transaction changed nothing and is ended with
        // ROLLBACK; the number found counts as done.
        if (kept) {
          lfd = attempt.lfd;
          return c.Exec("ROLLBACK", f);
        }
        if (!c.Commit(f)) return false;
        lfd = attempt.lfd;
        return true;
      },
      error, Retry::kRepeat);
  if (outcome == Outcome::kUnknown) {
    message = Str("Ob das Formular ins Journal eingetragen wurde, ist nicht bekannt. "_cp) + error;
  } else if (outcome == Outcome::kNotDone) {
    message = journal::NotRecordedText(error);
  }
  // row.lfd is set only when the outcome is done, and stays 0 otherwise.
  if (outcome != Outcome::kDone) return false;
  row.lfd = lfd;
  return true;
}

// Each page runs in its own Run. A page shorter than kPage ends the reading, e.g. 12000 rows are
// read as 5000, 5000 and 2000. Rows already visited stay visited if a later page fails.
bool ServerJournal::Read(const std::function<void(const JournalRow&)>& visit, std::string& error) {
  uint32_t after = 0;
  std::vector<JournalRow> page;
  for (;;) {
    if (Run([&](Connection& c, Failure& f) { return ReadJournalPage(c, f, after, kPage, page); }, error,
            Retry::kRepeat) != Outcome::kDone) {
      return false;
    }
    for (const JournalRow& row : page) visit(row);
    if (page.size() < static_cast<size_t>(kPage)) return true;
    // The next page starts after the last number seen.
    after = page.back().lfd;
  }
}

journal::StateResult ServerJournal::SetState(uint32_t lfd, PaymentState state, int32_t date, std::string& error) {
  journal::StateResult result = journal::StateResult::kFailed;
  // One statement, the same values each time: safe to send again on a new connection.
  const Outcome outcome = Run(
      [&](Connection& c, Failure& f) {
        Result r;
        // stand <> 0 leaves rows without a payment state untouched, so only those rows can come
        // back from RETURNING.
        if (!c.Exec("UPDATE borvenda_journal SET stand = $2, standdatum = $3 WHERE lfd = $1 AND stand <> 0 "
                    "RETURNING lfd",
                    {Num(lfd), Num(static_cast<int>(state)), Num(date)}, r, f)) {
          return false;
        }
        if (r.Rows() == 1) {
          result = journal::StateResult::kDone;
          return true;
        }
        // No row was updated: EXISTS tells a row without a payment, which gives kNoPayment, from a
        // number that is not there, which gives kNoSuchRow.
        if (!c.Exec("SELECT EXISTS (SELECT 1 FROM borvenda_journal WHERE lfd = $1)", {Num(lfd)}, r, f)) return false;
        result = r.Text(0, 0) == "t" ? journal::StateResult::kNoPayment : journal::StateResult::kNoSuchRow;
        return true;
      },
      error, Retry::kRepeat);
  return outcome == Outcome::kDone ? result : journal::StateResult::kFailed;
}

bool ServerJournal::Check(bool repair, journal::Check& result, std::string& error) {
  result = {};
  return Run(
             [&](Connection& c, Failure& f) {
               result = {};
               Result r;
               // The counter lock keeps writers out while the count, the highest number (0 for an
               // empty table) and the counter are read together.
               if (!c.Exec("BEGIN", f) || !LockCounter(c, f) ||
                   !c.Exec("SELECT count(*), coalesce(max(lfd), 0), (SELECT lfd FROM borvenda_journal_zaehler) "
                           "FROM borvenda_journal",
                           {}, r, f)) {
                 return false;
               }
               result.rows = static_cast<uint64_t>(r.Int(0, 0));
               const int64_t highest = r.Int(0, 1), counter = r.Int(0, 2);
               // A voucher whose parcel row is not there, or does not come before it.
               if (!c.Exec("SELECT v.lfd FROM borvenda_journal v WHERE v.paket <> 0 AND (v.paket >= v.lfd OR NOT "
                           "EXISTS (SELECT 1 FROM borvenda_journal p WHERE p.lfd = v.paket)) ORDER BY v.lfd LIMIT 1000",
                           {}, r, f)) {
                 return false;
               }
               // At most 1000 damaged vouchers are listed, the lowest numbers first.
               for (int i = 0; i < r.Rows(); ++i) result.damaged.push_back(static_cast<uint32_t>(r.Int(i, 0)));
               if (counter < highest) {
                 result.faults.push_back(Str("Der Zähler des Journals steht auf "_cp) + Num(counter) +
                                         Str(", die höchste Zeile ist "_cp) + Num(highest) +
                                         Str(": die nächste Zeile bekäme eine vergebene Nummer."_cp));
                 // E.g. counter 40 and highest row 42: the counter is set to 42, so the next row
                 // gets 43.
                 if (repair) {
                   if (!c.Exec("UPDATE borvenda_journal_zaehler SET lfd = $1 WHERE id = 1", {Num(highest)}, r, f)) {
                     return false;
                   }
                   result.repaired = true;
                 }
               }
               // The commit also ends the transaction when nothing was changed.
               return c.Commit(f);
             },
             error, Retry::kRepeat) == Outcome::kDone;
}

bool ServerJournal::SameRows(Connection& c, Failure& f, const RowSource& source, bool& same, std::string& sourceError) {
  // The source's rows against the table's, a page at a time.
  std::vector<JournalRow> page;
  size_t at = 0;
  uint32_t after = 0;
  bool differ = false, exhausted = false, failed = false;
  // The source's rows are walked alongside pages of the table, and the page is refilled when it is
  // used up. After the first mismatch the callback returns at once for every remaining source row.
  const bool read = source(
      [&](const JournalRow& row) {
        if (differ || failed) return;
        if (at == page.size() && !exhausted) {
          if (!ReadJournalPage(c, f, after, kPage, page)) {
            failed = true;
            return;
          }
          at = 0;
          // A short page means the table has no rows beyond it.
          exhausted = page.size() < static_cast<size_t>(kPage);
          if (!page.empty()) after = page.back().lfd;
        }
        // If at equals page.size() here, the table ended before the source did.
        if (at == page.size() || !SameRow(row, page[at])) {
          differ = true;
          return;
        }
        ++at;
      },
      sourceError);
  if (failed) return false;
  if (!read) {
    f.reason = sourceError;
    return false;
  }
  // Rows left in the table that the source does not have.
  if (!differ && at == page.size() && !exhausted) {
    if (!ReadJournalPage(c, f, after, 1, page)) return false;
    at = 0;
  }
  same = !differ && at == page.size();
  return true;
}

bool ServerJournal::Same(const RowSource& source, bool& same, std::string& error) {
  std::string sourceError;
  return Run([&](Connection& c, Failure& f) { return SameRows(c, f, source, same, sourceError); }, error,
             Retry::kRepeat) == Outcome::kDone;
}

bool ServerJournal::TakeOver(const RowSource& source, uint64_t& taken, bool& same, std::string& error) {
  taken = 0;
  same = false;
  std::string sourceError;
  const Outcome outcome = Run(
      [&](Connection& c, Failure& f) {
        taken = 0;
        same = false;
        Result r;
        // After a lost COMMIT answer, the rows being there is the answer.
        if (c.Checking()) {
          // In a check, a table that differs from the source fails without a reason, which tells
          // Run that the first run was not kept.
          if (!SameRows(c, f, source, same, sourceError) || !same) return false;
          if (!c.Exec("SELECT count(*) FROM borvenda_journal", {}, r, f)) return false;
          taken = static_cast<uint64_t>(r.Int(0, 0));
          // taken is the table's count, and same stays false as after a fresh take-over.
          same = false;
          return true;
        }
        if (!c.Exec("BEGIN", f) || !LockCounter(c, f) ||
            !c.Exec("SELECT EXISTS (SELECT 1 FROM borvenda_journal)", {}, r, f)) {
          return false;
        }
        // A journal that already has rows is only compared with the source. When both are the
        // same, nothing is written and same reports it.
        if (r.Text(0, 0) == "t") {
          if (!SameRows(c, f, source, same, sourceError)) return false;
          if (!same) {
            f.reason =
                Str("Das Journal der Adressdatenbank enthält schon andere Zeilen; es wird nur in ein leeres "
                    "Journal übernommen."_cp);
            return false;
          }
          return c.Exec("ROLLBACK", f);
        }
        // The rows go a part at a time through COPY into a table of this transaction, and from
        // there into the journal with one statement.
        uint32_t highest = 0;
        bool failed = false;
        std::string part;
        size_t inPart = 0;
        // Sends the collected lines as one COPY and empties the buffer. An empty part counts as
        // success.
        const auto copyPart = [&] {
          if (inPart == 0) return true;
          static const std::string copy = "COPY borvenda_journal_neu (" + CopyColumns() + ") FROM STDIN";
          const bool copied = c.CopyIn(copy, part, f);
          part.clear();
          inPart = 0;
          return copied;
        };
        // SET LOCAL lifts statement_timeout for this transaction only. The temporary table has the
        // journal's columns, is dropped at commit, and its zeit becomes bigint so that COPY takes
        // epoch seconds.
        if (!c.Exec("SET LOCAL statement_timeout = 0", f) ||
            !c.Exec("CREATE TEMP TABLE borvenda_journal_neu (LIKE borvenda_journal) ON COMMIT DROP", f) ||
            !c.Exec("ALTER TABLE borvenda_journal_neu ALTER zeit TYPE bigint USING 0", f)) {
          return false;
        }
        const bool read = source(
            [&](const JournalRow& row) {
              if (failed) return;
              std::string tooLong;
              // Numbers must strictly rise. Since highest starts at 0, a row numbered 0, a
              // duplicate or a lower number fails.
              if (row.lfd <= highest || !JournalRowFits(row, tooLong)) {
                f.reason = row.lfd <= highest ? Str("Die Zeilen des Journals kommen nicht in der Reihenfolge ihrer "
                                                    "Nummern."_cp)
                                              : tooLong;
                failed = true;
                return;
              }
              part += CopyLine(row);
              highest = row.lfd;
              ++taken;
              // A part goes to the server every kCopyRows rows, so no more than that many lines
              // are held.
              if (++inPart == kCopyRows && !copyPart()) failed = true;
            },
            sourceError);
        if (failed) return false;
        if (!read) {
          f.reason = sourceError;
          return false;
        }
        static const std::string insert = "INSERT INTO borvenda_journal (" + CopyColumns() + ") SELECT " +
                                          CopySelect() + " FROM borvenda_journal_neu";
        // The last, partial part is sent before the single INSERT ... SELECT.
        if (!copyPart() || !c.Exec(insert, f)) return false;
        // The counter is set to the highest number taken: rows 1 to 7 leave it at 7, so the next
        // row gets 8.
        return c.Exec("UPDATE borvenda_journal_zaehler SET lfd = $1 WHERE id = 1", {Num(highest)}, r, f) && c.Commit(f);
      },
      error, Retry::kAskAfterCommit);
  // Zero unless the take-over is known to be done.
  if (outcome != Outcome::kDone) taken = 0;
  return outcome == Outcome::kDone;
}

std::unique_ptr<ServerJournal> ServerJournalOfSettings() {
  const std::string stored = CDataIni().Get(settings::keys::kAdressdatenbank);
  const std::string connection(text::TrimBlanks(stored));
  // An empty or blank setting means there is no server journal, and null is returned.
  if (connection.empty()) return nullptr;
  // Nothing or nonsense gives the default; an hour is more than anyone waits at a counter.
  int32_t wait = CDataIni().Get(settings::keys::kAdressdatenbankWartezeit);
  // Zero or negative gives the setting's default, and more than 3600 is cut to 3600, e.g. 7200
  // becomes 3600.
  if (wait <= 0) wait = settings::keys::kAdressdatenbankWartezeit.def;
  return std::make_unique<ServerJournal>(connection, std::min(wait, int32_t{3600}));
}

}  // namespace store::pg
