/*
 * Command-line tool that works on the address file of the current folder. RunAddressTool checks
 * the command and its argument count and hands over to one function per command, each of which
 * returns the exit code: 0 on success, 2 for a wrong call or input that cannot be used, 1 for the
 * other failures. Messages are composed in code page 1252 and converted to UTF-8 only when written
 * out, while paths from the command line go the other way through Path. The reading commands
 * switch the file to read-only and test that it exists first. Import checks every CSV row before
 * appending them all at once, and check --repair makes a backup before changing anything.
 */
#include "store/address_tool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "settings/profile_file.h"
#include "settings/regular_file.h"
#include "store/address.h"
#include "store/address_check.h"
#include "store/address_csv.h"
#include "store/import_journal.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store {
namespace {

using namespace text::literals;

// ReadRegularFile refuses anything larger with kTooLarge; the message in Import names "64 MB" and
// must change with this value.
constexpr size_t kMaxCsvBytes = 64 * 1024 * 1024;

constexpr std::string_view kUsage =
    "Aufruf: borvenda-adressen BEFEHL [ARGUMENT]\n"
    "Arbeitet auf der Adressdatei daten/formadr.dat im aktuellen Verzeichnis.\n"
    "\n"
    "  list             alle Adressen als CSV ausgeben\n"
    "  search BEGRIFF   die Adressen ausgeben, die den Begriff enthalten\n"
    "  show NUMMER      die Adresse mit dieser Nummer ausgeben\n"
    "  delete NUMMER    die Adresse mit dieser Nummer löschen\n"
    "  export DATEI     alle Adressen als CSV in die Datei schreiben\n"
    "  import DATEI     jede Zeile einer CSV-Datei als neue Adresse speichern (alle oder keine)\n"
    "  check            die Adressdatei prüfen, ohne etwas zu ändern\n"
    "  check --repair   die Adressdatei prüfen und reparieren, was sich reparieren lässt\n"
    "                   (vorher wird eine Kopie der Datei angelegt)\n"_cp;

constexpr std::string_view kIncompleteRead =
    "Die Adressdatei konnte nicht vollständig gelesen werden (gesperrt oder Lesefehler)."_cp;
constexpr std::string_view kLocked =
    "Die Adressdatei ist gerade von einem anderen Programm gesperrt. Bitte versuchen Sie es in einigen Sekunden "
    "noch einmal."_cp;

// Messages are composed in code page 1252 like every text of the program.
void Say(std::ostream& stream, std::string_view cp1252) { stream << text::ToUtf8(std::string(cp1252)) << '\n'; }

// Path turns a UTF-8 path into code page 1252 so that it can be joined into a message, which Say
// converts back to UTF-8.
std::string Str(std::string_view cp1252) { return std::string(cp1252); }
std::string Path(const std::string& utf8) { return text::FromUtf8Lossy(utf8); }

int Usage(std::ostream& err) {
  err << text::ToUtf8(Str(kUsage));
  return 2;
}

// from_chars takes a leading "-" but no "+" or blank, and rejects values outside int32_t. Checking
// ptr == end refuses trailing text, so "12x" fails while "-3" parses and is turned away later by
// the nummer <= 0 test.
bool ParseNummer(const std::string& arg, int32_t& nummer) {
  const char* end = arg.data() + arg.size();
  const auto result = std::from_chars(arg.data(), end, nummer);
  return !arg.empty() && result.ec == std::errc() && result.ptr == end;
}

// Only std::cout can count as a terminal; any other stream, for example one used in a test, keeps
// control characters as they are.
bool IsTerminal(std::ostream& out) { return &out == &std::cout && ::isatty(STDOUT_FILENO) == 1; }

// Whether the address file is there to be worked on; says plainly why not. A missing file is
// never created by a command that only looks at it or deletes from it.
bool AddressFileThere(std::ostream& err) {
  // stat follows symbolic links, so a link to a regular file is accepted.
  const std::string path = GetAddressFile().GetFilePath();
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    Say(err, "Es gibt keine Adressdatei " + Path(path) + Str(": es wurden noch keine Adressen gespeichert."_cp));
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    Say(err, "Die Adressdatei " + Path(path) + Str(" ist keine gewöhnliche Datei."_cp));
    return false;
  }
  return true;
}

// The reading commands: nothing is created, and repairs are shown but not stored.
bool OpenForReading(std::ostream& err) {
  // Read-only is set before anything opens the file, so a later open neither creates the file nor
  // stores repairs.
  GetAddressFile().SetReadOnly(true);
  if (!AddressFileThere(err)) return false;
  // The marker only causes a warning; the command still goes on and reads the file.
  if (GetAddressFile().HasImportMarker()) {
    Say(err, Str("Warnung: Ein Import läuft gerade oder wurde abgebrochen; seine Adressen sind noch nicht "
                 "gültig gespeichert. \"borvenda-adressen check --repair\" nimmt einen abgebrochenen Import "
                 "zurück."_cp));
  }
  return true;
}

// Every occupied address that passes the filter, as CSV with header; `count` of them. False when
// the file could not be opened or read completely (the engine has shown the file error where
// there is one).
template <typename Filter>
bool CollectCsv(Filter filter, bool replaceControls, std::string& csv, size_t& count, std::ostream& err) {
  CRecordFile& file = GetAddressFile();
  if (!file.Open()) return false;
  csv = std::string(kCsvHeader) + "\n";
  count = 0;
  CAddressRecord record;
  // A failed iteration is only noticed after Close through LastIterationFailed, so a partly read
  // file prints nothing at all rather than a shortened CSV.
  while (record.Iterate(false)) {
    if (!filter(record)) continue;
    csv += AddressCsvRow(record, replaceControls);
    ++count;
  }
  file.Close();
  if (file.LastIterationFailed()) {
    Say(err, kIncompleteRead);
    return false;
  }
  return true;
}

int List(std::ostream& out, std::ostream& err) {
  if (!OpenForReading(err)) return 1;
  std::string csv;
  size_t count = 0;
  // Control characters are replaced only for a terminal; piped output keeps every text exact.
  if (!CollectCsv([](const CAddressRecord&) { return true; }, IsTerminal(out), csv, count, err)) return 1;
  out << csv;
  return 0;
}

int Search(const std::string& termUtf8, std::ostream& out, std::ostream& err) {
  std::string term;
  // A term that code page 1252 cannot hold could never match, so it is refused with exit 2 before
  // the file is touched.
  if (!text::FromUtf8(termUtf8, term)) {
    Say(err, "Der Suchbegriff enthält ein Zeichen, das in der Adressdatei nicht vorkommen kann."_cp);
    return 2;
  }
  text::LowerInPlace(term);
  if (!OpenForReading(err)) return 1;
  CRecordFile& file = GetAddressFile();
  if (!file.Open()) return 1;
  const bool terminal = IsTerminal(out);
  std::string csv = std::string(kCsvHeader) + "\n";
  CAddressSearch search(term, file);
  CAddressRecord record;
  while (search.Next(record)) csv += AddressCsvRow(record, terminal);
  file.Close();
  if (file.LastIterationFailed()) {
    Say(err, kIncompleteRead);
    return 1;
  }
  out << csv;
  return 0;
}

int Show(const std::string& arg, std::ostream& out, std::ostream& err) {
  int32_t nummer = 0;
  if (!ParseNummer(arg, nummer)) {
    Say(err, Str("Ungültige Nummer: "_cp) + Path(arg));
    return 2;
  }
  if (!OpenForReading(err)) return 1;
  CAddressRecord record;
  // Numbers of 0 or below are never looked up, so "0" and "-5" get the same message as a number
  // that is not present.
  if (nummer <= 0 || !record.FindByNummer(nummer)) {
    Say(err, "Keine Adresse mit der Nummer " + arg + ".");
    return 1;
  }
  out << kCsvHeader << '\n' << AddressCsvRow(record, IsTerminal(out));
  return 0;
}

int Delete(const std::string& arg, std::ostream& out, std::ostream& err) {
  int32_t nummer = 0;
  if (!ParseNummer(arg, nummer)) {
    Say(err, Str("Ungültige Nummer: "_cp) + Path(arg));
    return 2;
  }
  // Only the existence test is made, not OpenForReading, so the file stays writable and no import
  // warning is shown.
  if (!AddressFileThere(err)) return 1;
  CAddressRecord record;
  // -1 would mean "this record" to Delete.
  if (nummer <= 0 || !record.Delete(nummer)) {
    Say(err, "Keine Adresse mit der Nummer " + arg + ".");
    return 1;
  }
  Say(out, Str("Adresse "_cp) + arg + Str(" gelöscht."_cp));
  return 0;
}

// Only 1 takes the singular; 0 gives "0 Adressen".
std::string Addresses(size_t n) { return std::to_string(n) + (n == 1 ? " Adresse" : " Adressen"); }

int Export(const std::string& path, std::ostream& out, std::ostream& err) {
  // The target is tested before the address file is read, so a non-regular target costs no read.
  // Rows are written without replacing controls, so the export holds every text exactly.
  if (settings::IsNonRegularFile(path)) {
    Say(err, "Die Datei " + Path(path) + Str(" ist keine gewöhnliche Datei; es wurde nichts exportiert."_cp));
    return 2;
  }
  if (!OpenForReading(err)) return 1;
  std::string csv;
  size_t count = 0;
  if (!CollectCsv([](const CAddressRecord&) { return true; }, false, csv, count, err)) return 1;
  // A temporary file renamed over the target: a full disk never destroys an older export.
  if (!settings::WriteWholeFileAtomic(path, csv)) {
    Say(err, "Die Datei " + Path(path) + " kann nicht geschrieben werden.");
    return 1;
  }
  Say(out, Addresses(count) + " nach " + Path(path) + " exportiert.");
  return 0;
}

int Import(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string content;
  // The whole CSV is held in memory, up to kMaxCsvBytes. A missing file and a read error share one
  // message and exit 1.
  switch (settings::ReadRegularFile(path, kMaxCsvBytes, content)) {
    case settings::ReadStatus::kRead:
      break;
    case settings::ReadStatus::kNotRegular:
      Say(err, "Die Datei " + Path(path) + Str(" ist keine gewöhnliche Datei. Es wurde nichts importiert."_cp));
      return 2;
    case settings::ReadStatus::kTooLarge:
      Say(err, "Die Datei " + Path(path) + Str(" ist größer als 64 MB. Es wurde nichts importiert."_cp));
      return 2;
    case settings::ReadStatus::kMissing:
    case settings::ReadStatus::kFailed:
      Say(err, "Die Datei " + Path(path) + " kann nicht gelesen werden.");
      return 1;
  }
  std::vector<CAddressRecord> records;
  std::string error;
  // Every row is checked before anything is written, so a fault in any line leaves the address
  // file untouched.
  if (!AddressesFromCsv(content, records, error)) {
    Say(err, error + " Es wurde nichts importiert.");
    return 2;
  }
  if (settings::IsNonRegularFile(GetAddressFile().GetFilePath())) {
    // AddressFileThere is called here only for its message about a path that is not a regular
    // file.
    AddressFileThere(err);
    return 1;
  }
  std::vector<CRecord*> pointers;
  pointers.reserve(records.size());
  for (CAddressRecord& r : records) pointers.push_back(&r);
  // AppendAll takes base-class pointers into records, which lives until the call returns. Anything
  // short of every record written counts as failure, with a timed-out lock reported separately.
  const CRecordFile::AppendAllResult result = GetAddressFile().AppendAll(pointers);
  if (result.written != records.size()) {
    if (result.lockTimedOut) {
      Say(err, Str(kLocked) + " Es wurde nichts importiert.");
    } else {
      Say(err, Str("Die Adressen konnten nicht gespeichert werden. Es wurde nichts importiert."_cp));
    }
    return 1;
  }
  Say(out, Addresses(result.written) + " importiert.");
  return 0;
}

void PrintFindings(const AddressFileCheck& check, uint32_t size, std::ostream& out) {
  Say(out, Str("Länge: "_cp) + std::to_string(check.length) + " Bytes");
  Say(out, Str("Datensätze: "_cp) + std::to_string(check.records));
  Say(out, "Belegt: " + std::to_string(check.occupied));
  // Free records are derived as records minus occupied, for example 120 records with 115 occupied
  // gives "Frei: 5".
  Say(out, "Frei: " + std::to_string(check.records - check.occupied));
  // Each kind prints its count and then its lines indented; a new kind of finding only needs
  // another row here.
  const struct { std::string_view title; const std::vector<std::string>* lines; } kinds[] = {
      {"Außerhalb des Wertebereichs: "_cp, &check.outOfRange},
      {"Ungültige Datumswerte: "_cp, &check.badDates},
      {"Texte ohne Endezeichen: "_cp, &check.unterminated},
      {"Doppelte Nummern: "_cp, &check.duplicates}};
  for (const auto& kind : kinds) {
    Say(out, Str(kind.title) + std::to_string(kind.lines->size()));
    for (const std::string& line : *kind.lines) Say(out, "  " + line);
  }
  // A nonzero shortLastBytes means the length is not a multiple of the record size passed in as
  // size.
  if (check.shortLastBytes != 0) {
    Say(out, Str("Die Länge ist kein Vielfaches von "_cp) + std::to_string(size) +
                 " Bytes: der letzte Datensatz ist " + std::to_string(check.shortLastBytes) + " Bytes lang.");
  }
  if (check.importMarker) {
    Say(out, Str("Ein Import läuft gerade oder wurde abgebrochen (Markierung "_cp) +
                 Path(GetAddressFile().GetFilePath()) + ".import).");
  }
}

// The first name beside the file that is not taken: "formadr.dat.bak", "formadr.dat.bak2", ...
std::string BackupPath(const std::string& path) {
  // With n = 1 the name is "formadr.dat.bak", with n = 2 "formadr.dat.bak2". A candidate whose
  // existence test fails with an error is skipped, not used. After 10000 taken names an empty
  // string is returned, which Repair treats as a failed copy.
  for (int n = 1;; ++n) {
    const std::string candidate = path + ".bak" + (n == 1 ? "" : std::to_string(n));
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec) && !ec) return candidate;
    if (n > 9999) return {};
  }
}

int Repair(const AddressFileCheck& check, std::ostream& out, std::ostream& err) {
  CRecordFile& file = GetAddressFile();
  Say(out, "");
  Say(out, "Geplante Reparaturen:");
  if (check.importMarker) Say(out, Str("  den abgebrochenen Import zurücknehmen (falls er nicht mehr läuft)"_cp));
  for (const std::string& line : check.repairs) Say(out, "  " + line);
  const std::string path = file.GetFilePath();
  const std::string backup = BackupPath(path);
  std::error_code ec;
  // copy_file with default options fails when the target exists. No change is made to the file
  // until the copy has succeeded.
  if (backup.empty() || !std::filesystem::copy_file(path, backup, ec) || ec) {
    Say(err, "Die Kopie " + Path(backup) + Str(" kann nicht angelegt werden; es wurde nichts repariert."_cp));
    return 1;
  }
  Say(out, "Kopie der Datei: " + Path(backup));
  if (check.importMarker) {
    CRecordFile::Rollback rollback;
    // A timed-out lock suggests the import is still running; any other failure is reported against
    // the import journal's path.
    if (!file.RollBackUnfinishedImport(rollback)) {
      Say(err, rollback.lockTimedOut ? Str(kLocked) + Str(" Der Import läuft vielleicht noch."_cp)
                                     : FileErrorText(Path(ImportJournalPath(path)), rollback.cause));
      return 1;
    }
    if (rollback.found) {
      Say(out, Str("Abgebrochener Import zurückgenommen: "_cp) + std::to_string(rollback.restoredPlaces) +
                   Str(" Datensätze wiederhergestellt, "_cp) + std::to_string(rollback.cutBytes) +
                   " Bytes am Ende entfernt.");
    }
  }
  // Again after the rollback, which changes the file.
  AddressFileCheck now = CheckAddressFile(file);
  if (!now.read) {
    Say(err, FileErrorText(Path(path), now.cause));
    return 1;
  }
  size_t done = 0;
  // The count of successful writes is printed first; any write that fails then ends the run with
  // exit 1 and skips the final check.
  for (CAddressRecord& record : now.repaired) {
    if (file.Write(record)) ++done;
  }
  Say(out, std::to_string(done) + Str(" Datensätze repariert."_cp));
  if (done != now.repaired.size()) {
    Say(err, Str(kLocked));
    return 1;
  }
  // The closing check decides the exit code, so a repair that leaves faults still returns 1.
  now = CheckAddressFile(file);
  Say(out, now.read && now.Sound() ? "Die Datei ist in Ordnung." : "Die Datei ist nicht in Ordnung.");
  return now.read && now.Sound() ? 0 : 1;
}

int Check(bool repair, std::ostream& out, std::ostream& err) {
  CRecordFile& file = GetAddressFile();
  Say(out, "Datei: " + Path(file.GetFilePath()));
  const AddressFileCheck check = CheckAddressFile(file);
  // A missing file means no addresses and is not a failure, hence exit 0.
  if (check.missing) {
    Say(out, "Die Datei ist nicht vorhanden: keine Adressen.");
    return 0;
  }
  if (!check.read) {
    Say(err, FileErrorText(Path(file.GetFilePath()), check.cause));
    return 1;
  }
  PrintFindings(check, file.GetRecordSize(), out);
  // A sound file returns 0 at once, so with --repair no backup is made and nothing is written.
  if (check.Sound()) {
    Say(out, "Die Datei ist in Ordnung.");
    return 0;
  }
  if (!repair) {
    Say(out, Str("Die Datei ist nicht in Ordnung. \"borvenda-adressen check --repair\" repariert, was sich "
                 "reparieren lässt."_cp));
    return 1;
  }
  return Repair(check, out, err);
}

}  // namespace

int RunAddressTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << text::ToUtf8(Str(kUsage));
    return 0;
  }
  if (args.empty()) return Usage(err);
  const std::string& command = args[0];
  // "check --repair" is handled before the argument count rule, because plain check takes no
  // argument.
  if (command == "check" && args.size() == 2 && args[1] == "--repair") return Check(true, out, err);
  const bool noArgument = command == "list" || command == "check";
  // list and check take no argument, every other command exactly one; "show" with no number fails
  // here with exit 2, and an unknown command falls through to Usage below.
  if (args.size() != (noArgument ? 1u : 2u)) return Usage(err);
  if (command == "list") return List(out, err);
  if (command == "check") return Check(false, out, err);
  if (command == "search") return Search(args[1], out, err);
  if (command == "show") return Show(args[1], out, err);
  if (command == "delete") return Delete(args[1], out, err);
  if (command == "export") return Export(args[1], out, err);
  if (command == "import") return Import(args[1], out, err);
  return Usage(err);
}

}  // namespace store
