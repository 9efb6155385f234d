/*
 * Carries out the address store's operations on the one record file that GetAddressFile returns:
 * opening, lookup, writing, deleting, restoring, searching, listing, importing, counting and
 * checking. Each operation first sets the file's read-only flag for what it needs, and the scans
 * open, iterate and close the file themselves. Writes wrap their work in a MessageCapture, which
 * is replayed when the write succeeds or the address is gone, and otherwise folded by
 * NotWrittenReason into the one failure text. Imports hand AppendAll either a pointer list or a
 * RecordSource that yields records a part at a time. Check reports CheckAddressFile's findings
 * and, when asked, Repair backs the file up before it changes anything.
 */
#include "store/file/file_address_store.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

#include "settings/file_io.h"
#include "settings/output_file.h"
#include "settings/regular_file.h"
#include "store/feedback.h"
#include "store/file/address_check.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/file/address_search.h"
#include "store/file/import_journal.h"
#include "store/file/record_file.h"
#include "store/recipients.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store {
namespace {

using namespace text::literals;

// Turns a string_view, such as a _cp literal, into a std::string so that it can be joined with +
// to other strings.
std::string Str(std::string_view cp1252) { return std::string(cp1252); }

// Used by ImportUpdating when AppendAll reports that a record it should replace is gone.
constexpr std::string_view kChangedMeanwhile =
    "Eine der Adressen, die der Import ändern sollte, wurde inzwischen von einem anderen Programm gelöscht oder "
    "ersetzt."_cp;
// Shared text for every lock that is not granted: in repair, delete, the imports, and a repair
// whose writes fall short.
constexpr std::string_view kLocked =
    "Die Adressdatei ist gerade von einem anderen Programm gesperrt. Bitte versuchen Sie es in einigen Sekunden "
    "noch einmal."_cp;

// Sends every finding as a non-error line: the sizes and counts first, then each kind of fault as
// a count followed by its entries indented by two spaces, then the short last record and the
// marker state. Free is records minus occupied.
void ReportFindings(const AddressFileCheck& check, uint32_t size, const std::string& path, const CheckReport& report) {
  report(false, Str("Länge: "_cp) + std::to_string(check.length) + " Bytes");
  report(false, Str("Datensätze: "_cp) + std::to_string(check.records));
  report(false, "Belegt: " + std::to_string(check.occupied));
  report(false, "Frei: " + std::to_string(check.records - check.occupied));
  // A table, so that each kind gets the same title-and-count line; it holds pointers to the
  // check's vectors so that their lines are not copied.
  const struct {
    std::string_view title;
    const std::vector<std::string>* lines;
  } kinds[] = {{"Außerhalb des Wertebereichs: "_cp, &check.outOfRange},
               {"Ungültige Datumswerte: "_cp, &check.badDates},
               {"Texte ohne Endezeichen: "_cp, &check.unterminated},
               {"Doppelte Nummern: "_cp, &check.duplicates}};
  for (const auto& kind : kinds) {
    report(false, Str(kind.title) + std::to_string(kind.lines->size()));
    for (const std::string& line : *kind.lines) report(false, "  " + line);
  }
  // Nonzero only when the length is not a whole multiple of the record size passed in by Check
  // (GetRecordSize).
  if (check.shortLastBytes != 0) {
    report(false, Str("Die Länge ist kein Vielfaches von "_cp) + std::to_string(size) +
                      " Bytes: der letzte Datensatz ist " + std::to_string(check.shortLastBytes) + " Bytes lang.");
  }
  // Only one of the two marker messages is given: a foreign marker takes precedence over an import
  // that is running or was broken off.
  if (check.foreignMarker) {
    report(false, "Die Markierung " + path +
                      Str(".import ist kein Importprotokoll (beschädigt oder eine fremde "
                          "Datei); solange sie dort liegt, wird keine neue Adresse gespeichert."_cp));
  } else if (check.importMarker) {
    report(false, Str("Ein Import läuft gerade oder wurde abgebrochen (Markierung "_cp) + path + ".import).");
  }
}

// Drops one trailing full stop so that a system error sentence can sit inside parentheses
// mid-sentence, e.g. "Permission denied." becomes "Permission denied".
std::string WithoutFullStop(std::string sentence) {
  if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
  return sentence;
}

// The first name beside the file that is not taken: "formadr.dat.bak", "formadr.dat.bak2", ...
std::string BackupPath(const std::string& path) {
  // n = 1 tries path + ".bak", n = 2 tries ".bak2", and so on up to ".bak10000". A name whose
  // existence check itself fails is passed over, not taken as free. After that the result is
  // empty, and Repair then refuses to change anything.
  for (int n = 1;; ++n) {
    const std::string candidate = path + ".bak" + (n == 1 ? "" : std::to_string(n));
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate;
    if (n > 9999) return {};
  }
}

// Lists what it plans to do, then copies the file to a new backup before touching it; without a
// backup nothing is repaired. Next it rolls back an unfinished import, checks the file again (the
// rollback changes it) and writes each record the new check repaired. Any write that fails makes
// the result kFailed. Otherwise a last check decides between kSound and kFaulty.
CheckState Repair(const AddressFileCheck& check, const CheckReport& report) {
  CRecordFile& file = GetAddressFile();
  report(false, "");
  report(false, "Geplante Reparaturen:");
  if (check.foreignMarker) {
    report(false, Str("  die Markierung entfernen, die kein Importprotokoll ist"_cp));
  } else if (check.importMarker) {
    report(false, Str("  den abgebrochenen Import zurücknehmen (falls er nicht mehr läuft)"_cp));
  }
  for (const std::string& line : check.repairs) report(false, "  " + line);
  const std::string path = file.GetFilePath();
  const std::string shown = text::FromUtf8Lossy(path);
  const std::string backup = BackupPath(path);
  // Whole or not at all, with the permissions of the file: a torn copy never stands as a backup.
  int copyError = 0;
  // An empty backup path means no free name was found; the copy is not even tried.
  if (backup.empty() || !settings::CopyToNewFile(path, backup, copyError)) {
    // The system error text is added in parentheses only when the copy gave an errno.
    report(true, "Die Kopie " + text::FromUtf8Lossy(backup) + Str(" kann nicht angelegt werden"_cp) +
                     (copyError != 0 ? " (" + WithoutFullStop(text::FromUtf8Lossy(settings::ErrnoText(copyError))) + ")"
                                     : "") +
                     Str("; es wurde nichts repariert."_cp));
    return CheckState::kFailed;
  }
  report(false, "Kopie der Datei: " + text::FromUtf8Lossy(backup));
  if (check.importMarker) {
    CRecordFile::Rollback rollback;
    const std::string marker = text::FromUtf8Lossy(ImportJournalPath(path));
    // On failure a foreign marker is named first; then comes either the lock message, which warns
    // that the import may still be running, or the file error for the marker path.
    if (!file.RollBackUnfinishedImport(rollback, true)) {
      if (rollback.foreign) {
        report(true, "Die Markierung " + marker + Str(" ist kein Importprotokoll; sie kann nicht entfernt werden."_cp));
      }
      report(true, rollback.lockTimedOut ? Str(kLocked) + Str(" Der Import läuft vielleicht noch."_cp)
                                         : FileErrorText(marker, rollback.cause));
      return CheckState::kFailed;
    }
    // A successful rollback either removed a foreign marker without undoing anything, or undid a
    // found import and reports how many places it restored and how many bytes it cut from the end.
    if (rollback.foreign) {
      report(false, "Die Markierung " + marker +
                        Str(" war kein Importprotokoll (beschädigt oder eine fremde Datei) und wurde entfernt; "
                            "zurückgenommen wurde nichts."_cp));
    } else if (rollback.found) {
      report(false, Str("Abgebrochener Import zurückgenommen: "_cp) + std::to_string(rollback.restoredPlaces) +
                        Str(" Datensätze wiederhergestellt, "_cp) + std::to_string(rollback.cutBytes) +
                        " Bytes am Ende entfernt.");
    }
  }
  // Again after the rollback, which changes the file.
  AddressFileCheck now = CheckAddressFile(file);
  if (!now.read) {
    report(true, FileErrorText(shown, now.cause));
    return CheckState::kFailed;
  }
  // The writes go on after a failure, so done counts the successful ones only.
  size_t done = 0;
  for (CAddressRecord& record : now.repaired) {
    if (file.Write(record)) ++done;
  }
  report(false, std::to_string(done) + Str(" Datensätze repariert."_cp));
  // A shortfall is reported as the lock message, even though some records may already have been
  // repaired.
  if (done != now.repaired.size()) {
    report(true, Str(kLocked));
    return CheckState::kFailed;
  }
  // Checked once more after the writes, so the verdict describes the file as it now stands.
  now = CheckAddressFile(file);
  const bool sound = now.read && now.Sound();
  report(false, sound ? "Die Datei ist in Ordnung." : "Die Datei ist nicht in Ordnung.");
  return sound ? CheckState::kSound : CheckState::kFaulty;
}

}  // namespace

std::string FileAddressStore::Description() const {
  return "Adressdatei " + text::FromUtf8Lossy(GetAddressFile().GetFilePath());
}

// Sets read-only before anything else when the access is kRead. A path that is missing, or that
// cannot be examined, is ready only for kCreate; other access reports that no addresses exist. A
// path that exists but is not a regular file is reported as missing for every access.
AddressStore::OpenState FileAddressStore::Open(Access access, std::string& message) {
  CRecordFile& file = GetAddressFile();
  file.SetReadOnly(access == Access::kRead);
  const std::string path = file.GetFilePath();
  const std::string shown = text::FromUtf8Lossy(path);
  const settings::file_io::PathKind kind = settings::file_io::Examine(path);
  if (kind == settings::file_io::PathKind::kMissing || kind == settings::file_io::PathKind::kFailed) {
    // A missing file is never created by a command that only looks at it or deletes from it.
    if (access == Access::kCreate) return OpenState::kReady;
    message = "Es gibt keine Adressdatei " + shown + Str(": es wurden noch keine Adressen gespeichert."_cp);
    return OpenState::kMissing;
  }
  if (kind != settings::file_io::PathKind::kRegular) {
    message = "Die Adressdatei " + shown + Str(" ist keine gewöhnliche Datei."_cp);
    return OpenState::kMissing;
  }
  // Only a warning: the state stays kReady, and the caller gets the message together with it.
  if (access == Access::kRead && file.HasImportMarker()) {
    message =
        Str("Warnung: Ein Import läuft gerade oder wurde abgebrochen; seine Adressen sind noch nicht "
            "gültig gespeichert. \"borvenda-adressen check --repair\" nimmt einen abgebrochenen Import "
            "zurück."_cp);
  }
  return OpenState::kReady;
}

Lookup FileAddressStore::Find(int32_t nummer, Address& address) {
  // No address has a number below 1, so these are answered without reading the file.
  if (nummer <= 0) return Lookup::kMissing;
  CAddressRecord record;
  // FindByNummer's false becomes kMissing whatever its cause, a failed read included.
  if (!GetAddressFile().FindByNummer(nummer, &record)) return Lookup::kMissing;
  ToAddress(record, address);
  return Lookup::kFound;
}

namespace {

// Import and lock failures get fixed texts. A file error, or no recorded failure, falls through to
// the general sentence, followed by each captured error after a blank line, or by the file path
// when nothing was captured.
std::string NotWrittenReason(CRecordFile::Failure failure, const std::vector<std::string>& errors,
                             const std::string& path) {
  switch (failure) {
    case CRecordFile::Failure::kImportRunning:
      return "Die Adresse wurde nicht gespeichert, weil gerade Adressen in die Adressdatei importiert werden."
             "\nBitte geben Sie die Adresse nach dem Import erneut ein, wenn Sie sie speichern möchten."_cp.data();
    case CRecordFile::Failure::kLockTimedOut:
      return "Die Adresse wurde nicht gespeichert, weil ein anderes Programm die Adressdatei gesperrt hält."_cp.data();
    case CRecordFile::Failure::kFileError:
    case CRecordFile::Failure::kNone:
      break;
  }
  std::string text = "Die Adresse wurde nicht gespeichert, weil die Adressdatei nicht geschrieben werden konnte.";
  if (errors.empty()) return text + "\n" + text::FromUtf8Lossy(path);
  for (const std::string& error : errors) text += "\n\n" + error;
  return text;
}

}  // namespace

// A read that fails shows its file error and finds nothing: the entry is then stored anew, and
// that write says whether the file can be written.
Lookup FileAddressStore::Recall(int32_t nummer, Address& address, std::string&) {
  // Clears read-only so that the store which may follow can write; the message parameter is not
  // used.
  GetAddressFile().SetReadOnly(false);
  return Find(nummer, address);
}

// Returns kDone, kGone, or kFailed with the reason text; captured messages are replayed only on
// kDone and kGone.
HeldWrite FileAddressStore::UpdateIfHeld(const Address& address) {
  // File errors become part of the one message that says the address was not stored.
  MessageCapture capture;
  CRecordFile& file = GetAddressFile();
  file.SetReadOnly(false);
  // Read again for its place and its bytes beyond the address (kept as they are).
  CAddressRecord record;
  // A number below 1, or one the read does not find, counts as gone rather than failed; a read
  // that fails also ends up here.
  if (address.Nummer <= 0 || !file.FindByNummer(address.Nummer, &record)) {
    capture.Replay();
    return {HeldWrite::State::kGone, {}};
  }
  // Only the address fields are overwritten; the rest of the re-read record is written back
  // unchanged.
  FromAddress(address, record);
  switch (file.WriteIfNummer(record, address.Nummer)) {
    case CRecordFile::HeldResult::kDone:
      capture.Replay();
      return {HeldWrite::State::kDone, {}};
    case CRecordFile::HeldResult::kGone:
      capture.Replay();
      return {HeldWrite::State::kGone, {}};
    case CRecordFile::HeldResult::kFailed:
      break;
  }
  return {HeldWrite::State::kFailed, NotWrittenReason(file.LastFailure(), capture.errors, file.GetFilePath())};
}

// Succeeds only when Append returns true and has given the record a positive number, which is
// returned as the entry's number.
StoredEntry FileAddressStore::StoreNew(const Address& address) {
  MessageCapture capture;
  CRecordFile& file = GetAddressFile();
  file.SetReadOnly(false);
  CAddressRecord record;
  FromAddress(address, record);
  // 0 marks the record as new, so the file assigns its number.
  record.Nummer = 0;
  if (file.Append(record) && record.Nummer > 0) {
    capture.Replay();
    return {record.Nummer, {}};
  }
  return {0, NotWrittenReason(file.LastFailure(), capture.errors, file.GetFilePath())};
}

// The reason built by the failing write is passed on unchanged.
std::string FileAddressStore::NotStoredReason(const Address&, const std::string& why) const { return why; }

// Returns true when the visitor stopped the search, or when the whole file was read; only an
// iteration that fails by itself counts as failure.
bool FileAddressStore::Search(std::string_view term, const AddressVisitor& visit) {
  CRecordFile& file = GetAddressFile();
  if (!file.Open()) return false;
  // The byte scan compares in search form itself, ß and ss included.
  CAddressSearch search(std::string(term), file);
  CAddressRecord record;
  Address address;
  bool stopped = false;
  while (search.Next(record)) {
    ToAddress(record, address);
    // Stop ends the search, so the next call to Next returns false and the visitor is not called
    // again.
    if (!visit(address)) {
      search.Stop();
      stopped = true;
    }
  }
  file.Close();
  return stopped || !file.LastIterationFailed();
}

// Like Search, but every record Iterate yields is visited. Iterate gets false here, whereas
// Restore and HighestGiven pass true so that they can see freed places too.
bool FileAddressStore::List(const AddressVisitor& visit) {
  CRecordFile& file = GetAddressFile();
  if (!file.Open()) return false;
  CAddressRecord record;
  Address address;
  bool stopped = false;
  while (file.Iterate(record, false)) {
    ToAddress(record, address);
    if (!visit(address)) {
      file.StopIteration();
      stopped = true;
    }
  }
  file.Close();
  return stopped || !file.LastIterationFailed();
}

// Read-only is cleared even for a number that is then refused. When the delete fails, the address
// is reported missing only if a complete read no longer finds it. Otherwise an error is shown and
// kFailed returned, e.g. when a lock timed out while the record still stands.
Lookup FileAddressStore::Delete(int32_t nummer) {
  CRecordFile& file = GetAddressFile();
  file.SetReadOnly(false);
  // A number below 1 is no address's (and 0 is every free place's).
  if (nummer <= 0) return Lookup::kMissing;
  if (file.DeleteByNummer(nummer)) return Lookup::kFound;
  // Taken before FindByNummer runs, so the message reflects why the delete failed rather than what
  // the later read leaves behind.
  const bool importing = file.LastFailure() == CRecordFile::Failure::kImportRunning;
  // Gone only when a whole read of the file no longer finds it; otherwise a lock was not granted
  // or the write failed, and the address is still there.
  CAddressRecord still;
  const bool found = file.FindByNummer(nummer, &still);
  if (!found && !file.LastIterationFailed()) return Lookup::kMissing;
  GetMessageOutput().ShowError(
      importing ? Str("Die Adresse wurde nicht gelöscht, weil gerade Adressen in die Adressdatei importiert werden, "
                      "die sie ändern. Bitte löschen Sie sie nach dem Import."_cp)
                : Str("Die Adresse wurde nicht gelöscht. "_cp) + Str(kLocked));
  return Lookup::kFailed;
}

// Scans every place, free ones included, for the deleted record with this Nummer and writes the
// address back into it only when RestoreIfFree finds it still free. The result is kGone when no
// place has the number or an occupied one holds it, and kFailed when the file cannot be opened or
// read whole.
HeldWrite FileAddressStore::Restore(const Address& address) {
  MessageCapture capture;
  CRecordFile& file = GetAddressFile();
  file.SetReadOnly(false);
  if (address.Nummer <= 0 || !file.Open()) {
    return {HeldWrite::State::kFailed, NotWrittenReason(file.LastFailure(), capture.errors, file.GetFilePath())};
  }
  // A deleted record keeps its Nummer and texts in its place until a new address takes it.
  CAddressRecord record;
  CAddressRecord freed;
  bool found = false, held = false;
  // If several places carry the number, any occupied one makes it held, and freed keeps the last
  // match in file order.
  while (file.Iterate(record, true)) {
    if (record.Nummer != address.Nummer) continue;
    if (record.Belegt == 1) held = true;
    freed = record;
    found = true;
  }
  const bool readWhole = !file.LastIterationFailed();
  file.Close();
  if (!readWhole) {
    return {HeldWrite::State::kFailed,
            NotWrittenReason(CRecordFile::Failure::kFileError, capture.errors, file.GetFilePath())};
  }
  if (!found || held) {
    capture.Replay();
    return {HeldWrite::State::kGone, {}};
  }
  FromAddress(address, freed);
  // Nummer and Extern are set explicitly from the address after FromAddress, so the restored
  // record carries the same number.
  freed.Nummer = address.Nummer;
  freed.Extern = address.Extern;
  switch (file.RestoreIfFree(freed, address.Nummer)) {
    case CRecordFile::HeldResult::kDone:
      capture.Replay();
      return {HeldWrite::State::kDone, {}};
    case CRecordFile::HeldResult::kGone:
      capture.Replay();
      return {HeldWrite::State::kGone, {}};
    case CRecordFile::HeldResult::kFailed:
      break;
  }
  return {HeldWrite::State::kFailed, NotWrittenReason(file.LastFailure(), capture.errors, file.GetFilePath())};
}

namespace {

// An address of an import as a free record, which the file stores as a new one.
CAddressRecord AsNewRecord(const Address& address) {
  CAddressRecord record;
  FromAddress(address, record);
  record.Nummer = 0;  // the file numbers it
  return record;
}

// The addresses of a source as the record file takes them, a part at a time.
class AddressParts : public CRecordFile::RecordSource {
 public:
  explicit AddressParts(AddressSource& source) : source_(source) {}
  size_t Count() const override { return source_.Count(); }
  bool Next(size_t max, std::vector<CRecord*>& records) override {
    records.clear();
    // A failing source has already put its reason into error_.
    if (!source_.Next(max, addresses_, error_)) return false;
    // A text the record would hold without its terminator is refused, as the server refuses it.
    error_ = TextsTooLong(addresses_, given_ + 1);
    if (!error_.empty()) return false;
    given_ += addresses_.size();
    part_.resize(addresses_.size());
    for (size_t i = 0; i < addresses_.size(); ++i) {
      part_[i] = AsNewRecord(addresses_[i]);
      records.push_back(&part_[i]);
    }
    return true;
  }
  const std::string& Error() const { return error_; }

 private:
  AddressSource& source_;
  std::vector<Address> addresses_;
  std::vector<CAddressRecord> part_;
  size_t given_ = 0;
  std::string error_;
};

// Whether the address file can take an import; the reason in the outcome when it cannot.
bool ReadyForImport(ImportOutcome& outcome) {
  CRecordFile& file = GetAddressFile();
  if (!settings::IsNonRegularFile(file.GetFilePath())) return true;
  outcome.error =
      "Die Adressdatei " + text::FromUtf8Lossy(file.GetFilePath()) + Str(" ist keine gewöhnliche Datei."_cp);
  return false;
}

// Any shortfall against count is an error, and written then stays 0. The source's own error comes
// first, then a lock timeout, then the general text; e.g. count 500, written 200 and sourceFailed
// gives sourceError.
ImportOutcome Imported(const CRecordFile::AppendAllResult& result, size_t count, const std::string& sourceError) {
  ImportOutcome outcome;
  if (result.written != count) {
    outcome.error = result.sourceFailed   ? sourceError
                    : result.lockTimedOut ? Str(kLocked)
                                          : Str("Die Adressen konnten nicht gespeichert werden."_cp);
    return outcome;
  }
  outcome.written = result.written;
  return outcome;
}

}  // namespace

// An empty list returns an empty outcome with no error. Texts that are too long stop the whole
// import before anything is written.
ImportOutcome FileAddressStore::Import(std::vector<Address>& addresses) {
  ImportOutcome outcome;
  GetAddressFile().SetReadOnly(false);
  outcome.error = TextsTooLong(addresses);
  if (addresses.empty() || !outcome.error.empty() || !ReadyForImport(outcome)) return outcome;
  std::vector<CAddressRecord> records;
  records.reserve(addresses.size());
  for (const Address& address : addresses) records.push_back(AsNewRecord(address));
  std::vector<CRecord*> pointers;
  pointers.reserve(records.size());
  for (CAddressRecord& r : records) pointers.push_back(&r);
  // There is no source error text, since the records come from a vector that is already complete.
  outcome = Imported(GetAddressFile().AppendAll(pointers), records.size(), {});
  // The addresses as stored: with their numbers.
  if (outcome.written == records.size()) {
    for (size_t i = 0; i < records.size(); ++i) ToAddress(records[i], addresses[i]);
  }
  return outcome;
}

ImportOutcome FileAddressStore::ImportFrom(AddressSource& source) {
  ImportOutcome outcome;
  GetAddressFile().SetReadOnly(false);
  // source.Count() decides both whether there is anything to do and the total that Imported
  // expects to have been written.
  if (source.Count() == 0 || !ReadyForImport(outcome)) return outcome;
  AddressParts parts(source);
  const CRecordFile::AppendAllResult result = GetAddressFile().AppendAll(parts);
  return Imported(result, source.Count(), parts.Error());
}

namespace {

// Where each held Nummer stands in the file, sorted by Nummer.
using Places = std::vector<std::pair<int32_t, uint32_t>>;

// (nummer, 0) sorts before every pair with that number, so lower_bound lands on its first place.
// E.g. places {(3,0),(7,5),(7,9)} and nummer 7 gives (7,5).
const std::pair<int32_t, uint32_t>* PlaceOf(const Places& places, int32_t nummer) {
  if (nummer <= 0) return nullptr;
  const auto it = std::lower_bound(places.begin(), places.end(), std::pair<int32_t, uint32_t>(nummer, 0));
  return it != places.end() && it->first == nummer ? &*it : nullptr;
}

// The rows of an import by number as the record file takes them: a row whose Nummer the file
// holds with other texts or dates replaces that record, one as it is stored is left out, any
// other is new.
class UpdatingParts : public CRecordFile::RecordSource {
 public:
  UpdatingParts(AddressSource& source, CRecordFile& file, const Places& places, std::vector<uint32_t> replaced,
                size_t unchanged)
      : source_(source), file_(file), places_(places), replaced_(std::move(replaced)), unchanged_(unchanged) {
    std::sort(replaced_.begin(), replaced_.end());
  }
  size_t Count() const override { return source_.Count() - unchanged_; }
  const std::vector<uint32_t>& Replaced() const override { return replaced_; }
  bool Replaces(size_t i) const override { return replaces_[i]; }
  bool Next(size_t max, std::vector<CRecord*>& records) override {
    records.clear();
    part_.clear();
    replaces_.clear();
    // addresses_ is refilled from the source whenever at_ reaches its end. An empty refill ends
    // the source, and the part collected so far, possibly empty, is still returned as true.
    while (part_.size() < max) {
      if (at_ == addresses_.size()) {
        at_ = 0;
        if (!source_.Next(max, addresses_, error_)) return false;
        if (addresses_.empty()) break;
      }
      const Address& row = addresses_[at_++];
      const auto* place = PlaceOf(places_, row.Nummer);
      // The slot is taken before the row is classified; an unchanged row gives it back.
      CAddressRecord& record = part_.emplace_back();
      if (place && std::binary_search(replaced_.begin(), replaced_.end(), place->second)) {
        // The stored record keeps its numbers and every byte beyond the address.
        if (!file_.Read(place->second, record)) {
          error_ = Str("Die Adressdatei konnte nicht gelesen werden."_cp);
          return false;
        }
        Address stored;
        ToAddress(record, stored);
        TakeTextsAndDates(row, stored);
        FromAddress(stored, record);
        replaces_.push_back(true);
      } else if (place) {
        part_.pop_back();  // found unchanged before
        continue;
      } else {
        record = AsNewRecord(row);
        replaces_.push_back(false);
      }
    }
    for (CAddressRecord& record : part_) records.push_back(&record);
    return true;
  }
  const std::string& Error() const { return error_; }

 private:
  AddressSource& source_;
  CRecordFile& file_;
  const Places& places_;
  std::vector<uint32_t> replaced_;
  size_t unchanged_;
  std::vector<Address> addresses_;
  size_t at_ = 0;
  std::deque<CAddressRecord> part_;  // stable while records point into it
  std::vector<bool> replaces_;
  std::string error_;
};

}  // namespace

// Reads where every held Nummer stands. A first pass over the source checks text lengths, counts
// rows identical to their stored record and collects the places of those that differ. It then
// refuses numbers that appear twice, rewinds, and writes in a second pass. E.g. 10 rows, 3 with
// stored numbers of which 1 is identical: unchanged 1, updated 2, Count 9, added 7.
ImportOutcome FileAddressStore::ImportUpdating(AddressSource& source) {
  ImportOutcome outcome;
  CRecordFile& file = GetAddressFile();
  file.SetReadOnly(false);
  if (source.Count() == 0 || !ReadyForImport(outcome)) return outcome;
  // Where every held Nummer stands (8 bytes an address), then which rows change a stored one.
  Places places;
  {
    if (!file.Open()) {
      outcome.error = Str("Die Adressdatei kann nicht geöffnet werden."_cp);
      return outcome;
    }
    CAddressRecord record;
    while (file.Iterate(record, false)) places.emplace_back(record.Nummer, record.Dnr);
    file.Close();
    if (file.LastIterationFailed()) {
      outcome.error = Str("Die Adressdatei konnte nicht vollständig gelesen werden (gesperrt oder Lesefehler)."_cp);
      return outcome;
    }
    std::sort(places.begin(), places.end());
  }
  std::vector<uint32_t> replaced;
  std::vector<int32_t> seen;
  std::vector<Address> part;
  size_t given = 0;
  for (;;) {
    if (!source.Next(CRecordFile::kImportPartRecords, part, outcome.error)) return outcome;
    if (part.empty()) break;
    // Any failure after counting has begun resets unchanged, because a partial count would
    // mislead.
    outcome.error = TextsTooLong(part, given + 1);
    if (!outcome.error.empty()) {
      outcome.unchanged = 0;
      return outcome;
    }
    given += part.size();
    for (const Address& row : part) {
      const auto* place = PlaceOf(places, row.Nummer);
      // Rows whose number the file does not hold become new addresses, and are not part of the
      // duplicate check.
      if (!place) continue;
      seen.push_back(row.Nummer);
      CAddressRecord record;
      Address stored;
      if (!file.Read(place->second, record)) {
        outcome.error = Str("Die Adressdatei konnte nicht gelesen werden."_cp);
        return outcome;
      }
      ToAddress(record, stored);
      Address taken = stored;
      TakeTextsAndDates(row, taken);
      // Compared as the record would store them.
      FromAddress(taken, record);
      ToAddress(record, taken);
      if (SameTextsAndDates(taken, stored)) {
        ++outcome.unchanged;
      } else {
        replaced.push_back(place->second);
      }
    }
  }
  // Sorting puts equal numbers next to each other; adjacent_find then names the first of them.
  std::sort(seen.begin(), seen.end());
  const auto twice = std::adjacent_find(seen.begin(), seen.end());
  if (twice != seen.end()) {
    outcome.error = "Die Nummer " + std::to_string(*twice) +
                    Str(" steht mehrmals in der Datei; welche Zeile gilt, lässt sich nicht sagen."_cp);
    outcome.unchanged = 0;
    return outcome;
  }
  if (!source.Rewind(outcome.error)) {
    outcome.unchanged = 0;
    return outcome;
  }
  const size_t updated = replaced.size(), unchanged = outcome.unchanged;
  UpdatingParts parts(source, file, places, std::move(replaced), unchanged);
  // Reset, so that the first pass's counts do not mix into what Imported reports.
  outcome = ImportOutcome();
  // When every row is unchanged, nothing is written, but the totals below are still filled in.
  if (parts.Count() > 0) {
    const CRecordFile::AppendAllResult result = file.AppendAll(parts);
    outcome = Imported(result, parts.Count(), parts.Error());
    // gone overrides whichever error text Imported chose.
    if (result.gone) outcome.error = Str(kChangedMeanwhile);
    if (outcome.written != parts.Count()) return outcome;
  }
  // written counts every source row, the unchanged ones included.
  outcome.written = source.Count();
  outcome.updated = updated;
  outcome.unchanged = unchanged;
  outcome.added = source.Count() - updated - unchanged;
  return outcome;
}

// Reads the source into BatchRecipients and refuses over-long texts among the distinct ones. It
// then opens and locks the file, rolls back any unfinished import, compares every stored address
// and stores only the unknown ones through Import while the lock is still held. E.g. 8 recipients
// of which 5 are already stored gives added 3 and unchanged 5.
ImportOutcome FileAddressStore::ImportUnknown(AddressSource& source) {
  ImportOutcome outcome;
  CRecordFile& file = GetAddressFile();
  file.SetReadOnly(false);
  if (source.Count() == 0 || !ReadyForImport(outcome)) return outcome;
  BatchRecipients recipients;
  if (!recipients.Read(source, outcome.error)) return outcome;
  outcome.error = TextsTooLong(recipients.Distinct());
  if (!outcome.error.empty()) return outcome;
  if (!file.Open()) {
    outcome.error = Str("Die Adressdatei kann nicht geöffnet werden."_cp);
    return outcome;
  }
  // The append lock is held from the look through the book until the import has written its
  // rows (it takes the same lock on the same descriptor), so two copies keeping the same
  // recipients at once store them once.
  const auto locked = [&] {
    if (file.LockAppend()) return true;
    outcome.error = Str(kLocked);
    return false;
  };
  // Every exit after a successful lock goes through here, which unlocks, closes and returns the
  // outcome as it stands.
  const auto done = [&] {
    file.UnlockAppend();
    file.Close();
    return outcome;
  };
  // The lock was not taken, so the file is only closed.
  if (!locked()) {
    file.Close();
    return outcome;
  }
  // An import that died halfway would show rows that its undo removes.
  if (file.HasImportMarker()) {
    CRecordFile::Rollback rollback;
    if (!file.RollBackUnfinishedImport(rollback)) {
      outcome.error =
          rollback.lockTimedOut ? Str(kLocked) : Str("Ein abgebrochener Import konnte nicht zurückgenommen werden."_cp);
      return done();
    }
    // The lock is taken again after the rollback before the book is read.
    if (!locked()) return done();
  }
  CAddressRecord record;
  Address stored;
  while (file.Iterate(record, false)) {
    ToAddress(record, stored);
    recipients.Compare(stored);
  }
  if (file.LastIterationFailed()) {
    outcome.error = Str("Die Adressdatei konnte nicht vollständig gelesen werden (gesperrt oder Lesefehler)."_cp);
    return done();
  }
  std::vector<Address> fresh = recipients.Unknown();
  if (!fresh.empty()) {
    outcome = Import(fresh);
    if (outcome.written != fresh.size()) return done();
  }
  // With no unknown recipients, written and added are 0 and every recipient counts as unchanged.
  outcome.written = outcome.added = fresh.size();
  outcome.unchanged = recipients.Count() - fresh.size();
  return done();
}

// Always refuses, whatever addresses and number are given.
ImportOutcome FileAddressStore::TakeOver(const std::vector<Address>&, int32_t) {
  ImportOutcome outcome;
  outcome.error = Str("Adressen mit ihren Nummern übernimmt nur eine Adressdatenbank auf einem Server."_cp);
  return outcome;
}

// Counts the addresses that List visits; the count is left as it stood when the read did not
// complete.
bool FileAddressStore::Count(uint64_t& count, std::string& error) {
  count = 0;
  const bool read = List([&count](const Address&) {
    ++count;
    return true;
  });
  if (!read) error = Str("Die Adressdatei konnte nicht vollständig gelesen werden (gesperrt oder Lesefehler)."_cp);
  return read;
}

// Iterates with true so that freed places, which keep their Nummer, also count. Numbers at or
// above kNumberLimit are ignored.
bool FileAddressStore::HighestGiven(int32_t& highest, std::string& error) {
  CRecordFile& file = GetAddressFile();
  highest = 0;
  if (!file.Open()) {
    error = Str("Die Adressdatei kann nicht geöffnet werden."_cp);
    return false;
  }
  CNumberedRecord scan;
  scan.Clear();
  while (file.Iterate(scan, true)) {
    if (scan.Nummer < kNumberLimit && scan.Nummer > highest) highest = scan.Nummer;
  }
  file.Close();
  if (file.LastIterationFailed()) {
    error = Str("Die Adressdatei konnte nicht vollständig gelesen werden (gesperrt oder Lesefehler)."_cp);
    return false;
  }
  return true;
}

// A missing file counts as sound with no addresses, and an unreadable one as failed. Otherwise the
// findings are reported, and Repair runs only when the file is faulty and repair was asked for.
CheckState FileAddressStore::Check(bool repair, const CheckReport& report) {
  CRecordFile& file = GetAddressFile();
  const std::string shown = text::FromUtf8Lossy(file.GetFilePath());
  report(false, "Datei: " + shown);
  const AddressFileCheck check = CheckAddressFile(file);
  if (check.missing) {
    report(false, "Die Datei ist nicht vorhanden: keine Adressen.");
    return CheckState::kSound;
  }
  if (!check.read) {
    report(true, FileErrorText(shown, check.cause));
    return CheckState::kFailed;
  }
  ReportFindings(check, file.GetRecordSize(), shown, report);
  if (check.Sound()) {
    report(false, "Die Datei ist in Ordnung.");
    return CheckState::kSound;
  }
  if (!repair) {
    report(false, Str("Die Datei ist nicht in Ordnung. \"borvenda-adressen check --repair\" repariert, was sich "
                      "reparieren lässt."_cp));
    return CheckState::kFaulty;
  }
  return Repair(check, report);
}

// The address file and the import journal path beside it.
std::vector<std::string> FileAddressStore::Files() const {
  const std::string path = GetAddressFile().GetFilePath();
  return {path, ImportJournalPath(path)};
}

}  // namespace store
