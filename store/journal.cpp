/*
 * Sends every journal operation either to the server journal, when "data.ini" names an address
 * database, or to the local journal file. Server() rereads that setting on each call, so each
 * operation picks its backend afresh. Rows are stamped with time and workstation before they are
 * recorded. On the file path, reads pass each row's Nummer through the merged-numbers table, so a
 * merged address shows its kept one.
 */
#include "store/journal.h"

#include <ctime>
#include <memory>

#include "settings/data_ini.h"
#include "settings/file_io.h"
#include "store/file/journal_file.h"
#include "store/merged_numbers.h"
#include "store/postgres/pg_journal.h"
#include "text/char_class.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store::journal {

namespace {

using namespace text::literals;

// A new JournalFile is built from JournalFilePath on every call, so no file state is kept from one
// operation to the next.
JournalFile TheFile() { return JournalFile(JournalFilePath()); }

// The server's journal when "data.ini" names an address database, else null. The connection is
// kept while the key stays the same, as the address store's is.
pg::ServerJournal* Server() {
  static std::string current;
  static std::unique_ptr<pg::ServerJournal> server;
  // The key is read again on each call and trimmed of blanks. While it is empty the old connection
  // stays in memory but is not used. A changed key replaces it with a new one from the settings.
  const std::string stored = CDataIni().Get(settings::keys::kAdressdatenbank);
  const std::string connection(text::TrimBlanks(stored));
  if (connection.empty()) return nullptr;
  if (!server || connection != current) {
    server = pg::ServerJournalOfSettings();
    current = connection;
  }
  return server.get();
}

}  // namespace

std::string NotRecordedText(const std::string& why) {
  return std::string("Das Formular wurde nicht ins Journal eingetragen.\n"_cp) + why;
}

bool Kept() { return true; }

std::string NotKeptText() { return {}; }

std::string Workstation() { return text::FromUtf8Lossy(settings::file_io::HostName()); }

void Stamp(JournalRow& row) {
  // A time of 0 counts as unset and gets the current seconds. Rows already stamped keep their time
  // and workstation, so stamping twice changes nothing.
  if (row.time == 0) row.time = static_cast<int64_t>(std::time(nullptr));
  if (row.workstation.empty()) row.workstation = Workstation();
}

bool Record(JournalRow& row, std::string& message) {
  message.clear();
  Stamp(row);
  // The server's message says itself whether the row may have been kept after all.
  if (pg::ServerJournal* server = Server()) return server->Record(row, message);
  std::string error;
  if (TheFile().Append(row, error)) return true;
  // The file's own error text follows the fixed sentence on a new line.
  message = NotRecordedText(error);
  return false;
}

bool Read(const std::function<void(const JournalRow&)>& visit, std::string& message) {
  if (pg::ServerJournal* server = Server()) return server->Read(visit, message);
  // A row of an address merged into another names the kept one.
  const MergedNumbers merged = MergedNumbers::Load();
  // With no merges the caller's visitor gets the rows directly, without a copy per row.
  if (merged.Empty()) return TheFile().Read(visit, message);
  return TheFile().Read(
      [&](const JournalRow& row) {
        JournalRow resolved = row;
        resolved.nummer = merged.Resolve(row.nummer);
        visit(resolved);
      },
      message);
}

bool ReadRange(int64_t from, int64_t to, const std::function<void(const JournalRow&)>& visit, std::string& message) {
  // The server path filters all rows in memory, and on that path Read also returns Nummers
  // unresolved.
  if (Server()) return ReadRangeThroughRead(from, to, visit, message);
  const MergedNumbers merged = MergedNumbers::Load();
  if (merged.Empty()) return TheFile().ReadRange(from, to, visit, message);
  return TheFile().ReadRange(
      from, to,
      [&](const JournalRow& row) {
        JournalRow resolved = row;
        resolved.nummer = merged.Resolve(row.nummer);
        visit(resolved);
      },
      message);
}

bool ReadRangeThroughRead(int64_t from, int64_t to, const std::function<void(const JournalRow&)>& visit,
                          std::string& message) {
  return Read(
      [&](const JournalRow& row) {
        // Half-open range: with from=100 and to=200, a row at 100 is visited and one at 200 is
        // not.
        if (row.time >= from && row.time < to) visit(row);
      },
      message);
}

bool ReadOpenTotal(OpenTotal& total, std::string& message) {
  // Reset first, so a failed read never leaves the sums of an earlier call behind.
  total = {};
  const auto add = [&](const JournalRow& row) {
    if (row.state != PaymentState::kOpen) return;
    ++total.rows;
    total.cents += row.amountCents;
  };
  if (Server()) return Read(add, message);
  // Only the numbers of each row: no text is needed for the sum.
  return TheFile().ReadNumbers(add, message);
}

StateResult SetState(uint32_t lfd, PaymentState state, int32_t date, std::string& message) {
  if (pg::ServerJournal* server = Server()) return server->SetState(lfd, state, date, message);
  // kFailed breaks out to the final return, which also catches any value not listed here.
  switch (TheFile().SetState(lfd, state, date, message)) {
    case JournalFile::StateResult::kDone:
      return StateResult::kDone;
    case JournalFile::StateResult::kNoSuchRow:
      return StateResult::kNoSuchRow;
    case JournalFile::StateResult::kNoPayment:
      return StateResult::kNoPayment;
    case JournalFile::StateResult::kFailed:
      break;
  }
  return StateResult::kFailed;
}

bool CheckJournal(bool repair, Check& result, std::string& message) {
  if (pg::ServerJournal* server = Server()) return server->Check(repair, result, message);
  JournalFile::CheckResult check;
  const bool ok = TheFile().Check(repair, check, message);
  // The last field is left value-initialized on the file path.
  result = {check.missing, check.rows, check.damaged, check.tornBytes, check.repaired, {}};
  return ok;
}

}  // namespace store::journal
