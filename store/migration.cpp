/*
 * Copies data out of the address file store and between the two journals. MigrateAddressFile reads
 * every address and the highest given Nummer while holding the record file's append lock, refuses
 * a file with a leftover import marker, and only after unlocking hands the records to
 * target.TakeOver. MigrateJournal gets the server journal from the settings, checks the file
 * journal first, and then copies in one direction. Copying to the server needs an undamaged file;
 * copying to the file needs an empty one, and otherwise the file is only compared with the server.
 */
#include "store/migration.h"

#include "store/file/address_file.h"
#include "store/file/file_address_store.h"
#include "store/file/journal_file.h"
#include "store/file/record_file.h"
#include "store/postgres/pg_journal.h"
#include "text/cp1252_literal.h"

namespace store {

using namespace text::literals;

namespace {

constexpr std::string_view kUnreadable =
    "Die Adressdatei konnte nicht vollständig gelesen werden (gesperrt oder Lesefehler)."_cp;
constexpr std::string_view kLocked =
    "Die Adressdatei ist gerade von einem anderen Programm gesperrt (vielleicht läuft ein Import). Bitte versuchen "
    "Sie es später noch einmal."_cp;
constexpr std::string_view kAborted =
    "In der Adressdatei liegt ein abgebrochener Import; seine Adressen sind nicht gültig gespeichert. Bitte zuerst "
    "\"borvenda-adressen check --repair\" ausführen, das ihn zurücknimmt."_cp;

}  // namespace

Migration MigrateAddressFile(AddressStore& target) {
  Migration migration;
  FileAddressStore source;
  std::string message;
  // Any open state other than kReady counts as a missing source, and the store's message becomes
  // the error.
  if (source.Open(AddressStore::Access::kRead, message) != AddressStore::OpenState::kReady) {
    migration.sourceMissing = true;
    migration.outcome.error = message;
    return migration;
  }
  // Read under the append lock, so that no import runs meanwhile; a marker found then is the one
  // of an import that died halfway, whose rows are not validly stored.
  CRecordFile& file = GetAddressFile();
  if (!file.Open()) {
    migration.outcome.error = std::string(kUnreadable);
    return migration;
  }
  if (!file.LockAppend()) {
    file.Close();
    migration.outcome.error = std::string(kLocked);
    return migration;
  }
  std::vector<Address> records;
  int32_t highest = 0;
  const bool aborted = file.HasImportMarker();
  // Short-circuit order: with a marker nothing is listed, and HighestGiven runs only after List
  // has delivered every record.
  const bool read = !aborted && source.List([&records](const Address& r) {
    records.push_back(r);
    return true;
  }) && source.HighestGiven(highest, message);
  // The lock is released on every path after it was taken, and before TakeOver, so writing the
  // target never holds the address file locked.
  file.UnlockAppend();
  file.Close();
  if (aborted) {
    migration.outcome.error = std::string(kAborted);
    return migration;
  }
  if (!read) {
    migration.outcome.error = std::string(kUnreadable);
    return migration;
  }
  migration.outcome = target.TakeOver(records, highest);
  return migration;
}

JournalMigration MigrateJournal(JournalDirection direction) {
  JournalMigration migration;
  const std::unique_ptr<pg::ServerJournal> server = pg::ServerJournalOfSettings();
  if (!server) {
    migration.error = "In data.ini ist keine Adressdatenbank angegeben."_cp;
    return migration;
  }
  JournalFile file(JournalFilePath());
  // Both lambdas give the file and the server journal the same reading signature, so TakeOver and
  // Same can read from either side.
  const auto fileRows = [&file](const std::function<void(const JournalRow&)>& visit, std::string& error) {
    return file.Read(visit, error);
  };
  const auto serverRows = [&server](const std::function<void(const JournalRow&)>& visit, std::string& error) {
    return server->Read(visit, error);
  };
  if (direction == JournalDirection::kToServer) {
    // A torn or damaged row is no row: the file must be whole first.
    JournalFile::CheckResult check;
    if (!file.Check(false, check, migration.error)) return migration;
    if (!check.damaged.empty() || check.tornBytes > 0) {
      migration.error =
          "Das Journal der Datei hat beschädigte Zeilen. Bitte zuerst \"borvenda-adressen check --repair\" "
          "ausführen und die beschädigten Zeilen prüfen."_cp;
      return migration;
    }
    // Without rows there is nothing to take along, and nothing on the server to ask.
    if (check.rows == 0) return migration;
    // On failure rows is reset, so the caller never sees a partial count beside the error.
    if (!server->TakeOver(fileRows, migration.rows, migration.same, migration.error)) migration.rows = 0;
    return migration;
  }
  // Into the file: when it holds rows, only the same ones.
  JournalFile::CheckResult check;
  if (!file.Check(false, check, migration.error)) return migration;
  // A file with only a torn tail or damaged rows also counts as holding rows, so it is never
  // overwritten.
  if (check.rows > 0 || check.tornBytes > 0 || !check.damaged.empty()) {
    if (!server->Same(fileRows, migration.same, migration.error)) return migration;
    // When the rows match, nothing is written and error stays empty; only a mismatch gives an
    // error.
    if (!migration.same) {
      migration.error =
          "Das Journal der Datei enthält schon andere Zeilen; es wird nur in ein leeres Journal übernommen."_cp;
    }
    return migration;
  }
  if (!file.TakeOver(serverRows, migration.rows, migration.error)) migration.rows = 0;
  return migration;
}

}  // namespace store
