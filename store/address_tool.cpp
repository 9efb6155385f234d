#include "store/address_tool.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "store/address.h"
#include "store/address_csv.h"
#include "text/cp1252.h"

namespace store {
namespace {

const char* const kUsage =
    "Aufruf: borvenda-adressen BEFEHL [ARGUMENT]\n"
    "Arbeitet auf der Adressdatei daten/formadr.dat im aktuellen Verzeichnis.\n"
    "\n"
    "  list             alle Adressen als CSV ausgeben\n"
    "  search BEGRIFF   die Adressen ausgeben, die den Begriff enthalten\n"
    "  show NUMMER      die Adresse mit dieser Nummer ausgeben\n"
    "  delete NUMMER    die Adresse mit dieser Nummer l\xF6schen\n"
    "  export DATEI     alle Adressen als CSV in die Datei schreiben\n"
    "  import DATEI     jede Zeile einer CSV-Datei als neue Adresse speichern\n"
    "  check            die Adressdatei pr\xFC" "fen, ohne etwas zu \xE4ndern\n";

const char* const kIncompleteRead =
    "Die Adressdatei konnte nicht vollst\xE4ndig gelesen werden (gesperrt oder Lesefehler).";

// Messages are composed in code page 1252 like every text of the program.
void Say(std::ostream& stream, const std::string& cp1252) { stream << text::ToUtf8(cp1252) << '\n'; }

int Usage(std::ostream& err) {
  err << text::ToUtf8(kUsage);
  return 2;
}

bool ParseNummer(const std::string& arg, int32_t& nummer) {
  const char* end = arg.data() + arg.size();
  const auto result = std::from_chars(arg.data(), end, nummer);
  return !arg.empty() && result.ec == std::errc() && result.ptr == end;
}

// Every occupied address that passes the filter, as CSV with header. False when the file could
// not be opened or read completely (the engine has shown the file error where there is one).
template <typename Filter>
bool CollectCsv(Filter filter, std::string& csv, std::ostream& err) {
  CRecordFile& file = GetAddressFile();
  if (!file.Open()) return false;
  csv = std::string(kCsvHeader) + "\n";
  CAddressRecord record;
  while (record.Iterate(false)) {
    if (filter(record)) csv += AddressCsvRow(record);
  }
  file.Close();
  if (file.LastIterationFailed()) {
    Say(err, kIncompleteRead);
    return false;
  }
  return true;
}

int List(std::ostream& out, std::ostream& err) {
  std::string csv;
  if (!CollectCsv([](const CAddressRecord&) { return true; }, csv, err)) return 1;
  out << csv;
  return 0;
}

int Search(const std::string& termUtf8, std::ostream& out, std::ostream& err) {
  std::string term;
  if (!text::FromUtf8(termUtf8, term)) {
    Say(err, "Der Suchbegriff enth\xE4lt ein Zeichen, das in der Adressdatei nicht vorkommen kann.");
    return 2;
  }
  text::LowerInPlace(term);
  CRecordFile& file = GetAddressFile();
  if (!file.Open()) return 1;
  std::string csv = std::string(kCsvHeader) + "\n";
  CAddressSearch search(term, file);
  CAddressRecord record;
  while (search.Next(record)) csv += AddressCsvRow(record);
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
    Say(err, "Ung\xFCltige Nummer: " + text::FromUtf8Lossy(arg));
    return 2;
  }
  CAddressRecord record;
  if (nummer <= 0 || !record.FindByNummer(nummer)) {
    Say(err, "Keine Adresse mit der Nummer " + arg + ".");
    return 1;
  }
  out << kCsvHeader << '\n' << AddressCsvRow(record);
  return 0;
}

int Delete(const std::string& arg, std::ostream& out, std::ostream& err) {
  int32_t nummer = 0;
  if (!ParseNummer(arg, nummer)) {
    Say(err, "Ung\xFCltige Nummer: " + text::FromUtf8Lossy(arg));
    return 2;
  }
  CAddressRecord record;
  // -1 would mean "this record" to Delete.
  if (nummer <= 0 || !record.Delete(nummer)) {
    Say(err, "Keine Adresse mit der Nummer " + arg + ".");
    return 1;
  }
  Say(out, "Adresse " + arg + " gel\xF6scht.");
  return 0;
}

int Export(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string csv;
  if (!CollectCsv([](const CAddressRecord&) { return true; }, csv, err)) return 1;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << csv;
  file.close();
  if (!file) {
    Say(err, "Die Datei " + text::FromUtf8Lossy(path) + " kann nicht geschrieben werden.");
    return 1;
  }
  const size_t rows = static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')) - 1;
  Say(out, std::to_string(rows) + (rows == 1 ? " Adresse" : " Adressen") + " nach " + text::FromUtf8Lossy(path) +
               " exportiert.");
  return 0;
}

int Import(const std::string& path, std::ostream& out, std::ostream& err) {
  std::ifstream file(path, std::ios::binary);
  std::string content;
  if (file) content.assign(std::istreambuf_iterator<char>(file), {});
  if (!file && !file.eof()) {
    Say(err, "Die Datei " + text::FromUtf8Lossy(path) + " kann nicht gelesen werden.");
    return 1;
  }
  std::vector<CAddressRecord> records;
  std::string error;
  if (!AddressesFromCsv(content, records, error)) {
    Say(err, error + " Es wurde nichts importiert.");
    return 2;
  }
  std::vector<CRecord*> pointers;
  pointers.reserve(records.size());
  for (CAddressRecord& r : records) pointers.push_back(&r);
  const size_t written = GetAddressFile().AppendAll(pointers);
  if (written != records.size()) {
    Say(err, "Nur " + std::to_string(written) + " von " + std::to_string(records.size()) +
                 " Adressen konnten gespeichert werden.");
    return 1;
  }
  Say(out, std::to_string(written) + (written == 1 ? " Adresse" : " Adressen") + " importiert.");
  return 0;
}

int Check(std::ostream& out, std::ostream& err) {
  CRecordFile& file = GetAddressFile();
  const uint32_t size = file.GetRecordSize();
  uint64_t occupied = 0, records = 0;
  std::vector<std::string> outOfRange;
  CAddressRecord scratch;
  CRecordFile::Inspection result;
  const bool ok = file.Inspect(
      scratch,
      [&](const CRecord& r) {
        ++records;
        if (r.Belegt == 1) ++occupied;
        if (!r.IsValid()) {
          outOfRange.push_back("Datensatz " + std::to_string(r.Dnr) + " (Nummer " +
                               std::to_string(static_cast<const CAddressRecord&>(r).Nummer) + ", Belegt " +
                               std::to_string(r.Belegt) + ")");
        }
      },
      result);
  Say(out, "Datei: " + text::FromUtf8Lossy(file.GetFilePath()));
  if (result.missing) {
    Say(out, "Die Datei ist nicht vorhanden: keine Adressen.");
    return 0;
  }
  if (!ok) {
    Say(err, FileErrorText(text::FromUtf8Lossy(file.GetFilePath()), result.cause));
    return 1;
  }
  const uint64_t rest = size ? result.length % size : 0;
  Say(out, "L\xE4nge: " + std::to_string(result.length) + " Bytes");
  Say(out, "Datens\xE4tze: " + std::to_string(records));
  Say(out, "Belegt: " + std::to_string(occupied));
  Say(out, "Frei: " + std::to_string(records - occupied));
  Say(out, "Au\xDF" "erhalb des Wertebereichs: " + std::to_string(outOfRange.size()));
  for (const std::string& line : outOfRange) Say(out, "  " + line);
  if (rest != 0) {
    Say(out, "Die L\xE4nge ist kein Vielfaches von " + std::to_string(size) + " Bytes: der letzte Datensatz ist " +
                 std::to_string(rest) + " Bytes lang.");
  }
  const bool sound = outOfRange.empty() && rest == 0;
  Say(out, sound ? "Die Datei ist in Ordnung." : "Die Datei ist nicht in Ordnung.");
  return sound ? 0 : 1;
}

}  // namespace

int RunAddressTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << text::ToUtf8(kUsage);
    return 0;
  }
  if (args.empty()) return Usage(err);
  const std::string& command = args[0];
  const bool noArgument = command == "list" || command == "check";
  if (args.size() != (noArgument ? 1u : 2u)) return Usage(err);
  if (command == "list") return List(out, err);
  if (command == "check") return Check(out, err);
  if (command == "search") return Search(args[1], out, err);
  if (command == "show") return Show(args[1], out, err);
  if (command == "delete") return Delete(args[1], out, err);
  if (command == "export") return Export(args[1], out, err);
  if (command == "import") return Import(args[1], out, err);
  return Usage(err);
}

}  // namespace store
