#include "cli/adressen/address_tool.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <iostream>
#include <string_view>

#include "cli/adressen/journal_command.h"
#include "settings/data_ini.h"
#include "settings/file_io.h"
#include "settings/output_file.h"
#include "settings/regular_file.h"
#include "store/address_csv.h"
#include "store/address_store.h"
#include "store/migration.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/nearest_letter.h"
#include "text/terminal_text.h"

namespace cli {
namespace {

using namespace text::literals;
using store::AddressStore;

struct Call {
  const std::vector<std::string>& args;
  std::ostream& out;
  std::ostream& err;
  std::string_view option = {};  // the command's option as given (its words joined by blanks), or empty
};

// Every message goes through here: names from the arguments and texts from the files are shown,
// never obeyed by the terminal.
void SayUtf8(std::ostream& stream, const std::string& utf8) { stream << text::TerminalSafe(utf8) << '\n'; }
// Messages are composed in code page 1252 like every text of the program.
void Say(std::ostream& stream, std::string_view cp1252) { SayUtf8(stream, text::ToUtf8(std::string(cp1252))); }
std::string Str(std::string_view cp1252) { return std::string(cp1252); }
std::string Path(const std::string& utf8) { return text::FromUtf8Lossy(utf8); }
std::string Addresses(size_t n) { return std::to_string(n) + (n == 1 ? " Adresse" : " Adressen"); }
bool IsTerminal(std::ostream& out) { return &out == &std::cout && settings::file_io::IsTerminal(1); }

constexpr std::string_view kIncompleteRead = "Die Adressen konnten nicht vollständig gelesen werden."_cp;

bool ParseNummer(const std::string& arg, int32_t& nummer) {
  const char* end = arg.data() + arg.size();
  const auto result = std::from_chars(arg.data(), end, nummer);
  return !arg.empty() && result.ec == std::errc() && result.ptr == end;
}

// Opens the store for the command; on failure says why and sets the exit code: 1 when there is
// nothing to work on, 2 when the address database cannot be reached or is not set up right.
bool Opened(AddressStore& addresses, AddressStore::Access access, const Call& call, int& code) {
  std::string message;
  const AddressStore::OpenState state = addresses.Open(access, message);
  if (!message.empty()) Say(call.err, message);
  if (state == AddressStore::OpenState::kReady) return true;
  code = state == AddressStore::OpenState::kUnreachable ? 2 : 1;
  return false;
}

// Every address the walk hands on, as CSV with header, handed to `sink` a block at a time, so
// that a book of any size is written in flat memory; false when it could not be read to the end.
bool WriteCsv(const std::function<bool(const store::AddressVisitor&)>& walk, bool replaceControls,
              const std::function<void(std::string_view)>& sink, size_t& count,
              store::CsvEncoding encoding = store::CsvEncoding::kUtf8, bool mark = false) {
  return store::WriteAddressCsv(walk, sink, count, encoding, mark, replaceControls);
}

// Rows on the standard output as they come; one that fails halfway says so and exits with 1.
bool WriteCsvTo(std::ostream& out, const std::function<bool(const store::AddressVisitor&)>& walk) {
  size_t count = 0;
  return WriteCsv(
      walk, IsTerminal(out), [&](std::string_view block) { out.write(block.data(), block.size()); }, count);
}

int List(const Call& call) {
  AddressStore& addresses = store::GetAddressStore();
  int code = 0;
  if (!Opened(addresses, AddressStore::Access::kRead, call, code)) return code;
  if (!WriteCsvTo(call.out, [&](const store::AddressVisitor& v) { return addresses.List(v); })) {
    call.out.flush();
    Say(call.err, kIncompleteRead);
    return 1;
  }
  return 0;
}

int Search(const Call& call) {
  std::string term;
  if (!text::FromUtf8(call.args[1], term)) {
    Say(call.err, "Der Suchbegriff enthält ein Zeichen, das in der Adressdatei nicht vorkommen kann."_cp);
    return 2;
  }
  AddressStore& addresses = store::GetAddressStore();
  int code = 0;
  if (!Opened(addresses, AddressStore::Access::kRead, call, code)) return code;
  if (!WriteCsvTo(call.out, [&](const store::AddressVisitor& v) { return addresses.Search(term, v); })) {
    call.out.flush();
    Say(call.err, kIncompleteRead);
    return 1;
  }
  return 0;
}

int Show(const Call& call) {
  const std::string& arg = call.args[1];
  int32_t nummer = 0;
  if (!ParseNummer(arg, nummer)) {
    Say(call.err, Str("Ungültige Nummer: "_cp) + Path(arg));
    return 2;
  }
  AddressStore& addresses = store::GetAddressStore();
  int code = 0;
  if (!Opened(addresses, AddressStore::Access::kRead, call, code)) return code;
  store::Address address;
  switch (addresses.Find(nummer, address)) {
    case store::Lookup::kFound:
      call.out << store::kCsvHeader << '\n' << store::AddressCsvRow(address, IsTerminal(call.out));
      return 0;
    case store::Lookup::kMissing:
      Say(call.err, "Keine Adresse mit der Nummer " + arg + ".");
      return 1;
    case store::Lookup::kFailed:
      break;
  }
  return 1;
}

int Delete(const Call& call) {
  const std::string& arg = call.args[1];
  int32_t nummer = 0;
  if (!ParseNummer(arg, nummer)) {
    Say(call.err, Str("Ungültige Nummer: "_cp) + Path(arg));
    return 2;
  }
  AddressStore& addresses = store::GetAddressStore();
  int code = 0;
  if (!Opened(addresses, AddressStore::Access::kChange, call, code)) return code;
  switch (addresses.Delete(nummer)) {
    case store::Lookup::kFound:
      Say(call.out, Str("Adresse "_cp) + arg + Str(" gelöscht."_cp));
      return 0;
    case store::Lookup::kMissing:
      Say(call.err, "Keine Adresse mit der Nummer " + arg + ".");
      return 1;
    case store::Lookup::kFailed:
      break;
  }
  return 1;
}

int Export(const Call& call) {
  const std::string& path = call.args[1];
  AddressStore& addresses = store::GetAddressStore();
  // Written over one of the files it reads, an export would destroy the addresses it copies.
  std::vector<std::string> inputs = addresses.Files();
  inputs.push_back(CDataIni().GetFilePath());
  std::string clash;
  int error = 0;
  const settings::OutputStatus check = settings::CheckOutputTarget(path, inputs, &clash, &error);
  if (check != settings::OutputStatus::kOk) {
    SayUtf8(call.err, settings::OutputStatusText(check, path, error, clash) + " Es wurde nichts exportiert.");
    return check == settings::OutputStatus::kCannotCreate ? 1 : 2;
  }
  int code = 0;
  if (!Opened(addresses, AddressStore::Access::kRead, call, code)) return code;
  // UTF-8 with its byte-order mark unless code page 1252 is asked for.
  const auto encoding = call.option == "--kodierung cp1252" ? store::CsvEncoding::kCp1252 : store::CsvEncoding::kUtf8;
  // Whole or not at all: written into a temporary that replaces the target only once complete, so
  // neither a full disk nor a failed read destroys an older export.
  settings::OutputFile file;
  settings::OutputStatus status = file.Create(path);
  size_t count = 0;
  if (status == settings::OutputStatus::kOk) {
    if (!WriteCsv([&](const store::AddressVisitor& v) { return addresses.List(v); }, false,
                  [&](std::string_view block) { file.Write(block.data(), block.size()); }, count, encoding,
                  encoding == store::CsvEncoding::kUtf8)) {
      file.Discard();
      Say(call.err, kIncompleteRead);
      return 1;
    }
    status = file.Commit();
  }
  if (status != settings::OutputStatus::kOk) {
    SayUtf8(call.err, settings::OutputStatusText(status, path, file.Error()));
    return 1;
  }
  Say(call.out, Addresses(count) + " nach " + Path(path) + " exportiert.");
  return 0;
}

int Import(const Call& call) {
  const std::string& path = call.args[1];
  // Read twice, a part at a time: checked whole first, then stored.
  store::CsvAddressFile csv(path);
  std::string error;
  switch (csv.Check(error)) {
    case store::CsvAddressFile::Status::kChecked:
      break;
    case store::CsvAddressFile::Status::kFaulty:
      Say(call.err, error + " Es wurde nichts importiert.");
      return 2;
    case store::CsvAddressFile::Status::kNotRegular:
      Say(call.err, "Die Datei " + Path(path) + Str(" ist keine gewöhnliche Datei. Es wurde nichts importiert."_cp));
      return 2;
    case store::CsvAddressFile::Status::kMissing:
    case store::CsvAddressFile::Status::kUnreadable:
      Say(call.err, "Die Datei " + Path(path) + " kann nicht gelesen werden.");
      return 1;
  }
  AddressStore& addresses = store::GetAddressStore();
  int code = 0;
  if (!Opened(addresses, AddressStore::Access::kCreate, call, code)) return code;
  // By number unless every row is to be new.
  const bool allNew = call.option == "--neu";
  const store::ImportOutcome outcome = allNew ? addresses.ImportFrom(csv) : addresses.ImportUpdating(csv);
  if (outcome.written != csv.Count()) {
    // Whether anything was kept may not be known; the message then says how to look.
    Say(call.err, outcome.unknown ? outcome.error : outcome.error + " Es wurde nichts importiert.");
    return 1;
  }
  if (allNew) {
    Say(call.out, Addresses(outcome.written) + " importiert.");
  } else {
    Say(call.out, Addresses(outcome.written) + " importiert: " + std::to_string(outcome.updated) +
                      Str(" geändert, "_cp) + std::to_string(outcome.added) + " neu, " +
                      std::to_string(outcome.unchanged) + Str(" unverändert."_cp));
  }
  if (!csv.Replaced().Empty()) call.out << text::ReplacementMessage(csv.Replaced()) << '\n';
  return 0;
}

std::string JournalRows(uint64_t n) { return std::to_string(n) + (n == 1 ? " Zeile" : " Zeilen"); }

// The journal of the address database into the empty file; the addresses stay on the server.
int MigrateJournalToFile(const Call& call) {
  const store::JournalMigration journal = store::MigrateJournal(store::JournalDirection::kToFile);
  if (!journal.error.empty()) {
    Say(call.err, journal.error + Str(" Es wurde nichts übernommen."_cp));
    return 1;
  }
  Say(call.out, journal.same ? Str("Das Journal steht schon so in daten/journal.dat."_cp)
                             : JournalRows(journal.rows) + Str(" des Journals in daten/journal.dat übernommen."_cp));
  return 0;
}

int Migrate(const Call& call) {
  AddressStore& target = store::GetAddressStore();
  if (&target == &store::GetFileAddressStore()) {
    Say(call.err, Str("\"migrate\" überträgt die Adressdatei in eine Adressdatenbank auf einem Server. Dazu muss "
                      "der Schlüssel Adressdatenbank in daten/data.ini die Verbindung nennen."_cp));
    return 2;
  }
  int code = 0;
  if (!Opened(target, AddressStore::Access::kCreate, call, code)) return code;
  if (call.option == "--journal-in-datei") return MigrateJournalToFile(call);
  // The journal first: a second run after a failure finds it there as it is and goes on.
  const store::JournalMigration journal = store::MigrateJournal(store::JournalDirection::kToServer);
  if (!journal.error.empty()) {
    Say(call.err, journal.error + Str(" Es wurde nichts übernommen."_cp));
    return 1;
  }
  const std::string journalLine = journal.same ? Str("Das Journal steht schon so in der Adressdatenbank."_cp)
                                               : JournalRows(journal.rows) + Str(" des Journals übernommen."_cp);
  const store::Migration migration = store::MigrateAddressFile(target);
  if (!migration.outcome.error.empty()) {
    if (journal.rows > 0) Say(call.out, journalLine);
    Say(call.err, migration.outcome.unknown ? migration.outcome.error
                  : journal.rows > 0 ? migration.outcome.error + Str(" Die Adressen wurden nicht übernommen."_cp)
                                     : migration.outcome.error + Str(" Es wurde nichts übernommen."_cp));
    return 1;
  }
  Say(call.out,
      Addresses(migration.outcome.written) + Str(" in die "_cp) + target.Description() + Str(" übernommen."_cp));
  if (journal.rows > 0 || journal.same) Say(call.out, journalLine);
  return 0;
}

int Check(const Call& call, bool repair) {
  AddressStore& addresses = store::GetAddressStore();
  std::string message;
  // The file check reads even a missing file (and says so); only an unreachable server stops it.
  const auto access = repair ? AddressStore::Access::kChange : AddressStore::Access::kRead;
  if (addresses.Open(access, message) == AddressStore::OpenState::kUnreachable) {
    Say(call.err, message);
    return 2;
  }
  const auto say = [&](bool isError, const std::string& line) { Say(isError ? call.err : call.out, line); };
  const store::CheckState state = addresses.Check(repair, say);
  const bool journalSound = CheckJournalFile(repair, say);
  return state == store::CheckState::kSound && journalSound ? 0 : 1;
}

int CheckOnly(const Call& call) { return Check(call, false); }
int CheckAndRepair(const Call& call) { return Check(call, true); }

int Help(const Call& call);

// The commands: name, its argument (a placeholder, or a fixed word), its one line of help, the work.
struct Command {
  std::string_view name;
  std::string_view argument;  // empty: none
  bool fixedWord;             // the argument must be exactly `argument`
  std::string_view help;      // code page 1252
  int (*run)(const Call&);
  // What may follow the argument, each its words joined by blanks; shown in the usage as "[a|b]".
  std::array<std::string_view, 2> options = {};
};

constexpr Command kCommands[] = {
    {"list", "", false, "alle Adressen als CSV ausgeben"_cp, List},
    {"search", "BEGRIFF", false, "die Adressen ausgeben, die den Begriff enthalten"_cp, Search},
    {"show", "NUMMER", false, "die Adresse mit dieser Nummer ausgeben"_cp, Show},
    {"delete", "NUMMER", false, "die Adresse mit dieser Nummer löschen"_cp, Delete},
    {"export",
     "DATEI",
     false,
     "alle Adressen als CSV in die Datei schreiben (UTF-8 mit Kennung BOM, oder Codepage 1252)"_cp,
     Export,
     {"--kodierung utf8", "--kodierung cp1252"}},
    {"import",
     "DATEI",
     false,
     "die Zeilen einer CSV-Datei (UTF-8 oder Codepage 1252) speichern, alle oder keine: eine Nummer, die das "
     "Adressbuch hat, ändert diese Adresse, jede andere Zeile kommt neu dazu; mit --neu kommen alle neu dazu"_cp,
     Import,
     {"--neu"}},
    {"migrate",
     "",
     false,
     "die Adressdatei samt Nummern und Daten und das Journal in die leere Adressdatenbank übernehmen (alle oder "
     "keine); mit --journal-in-datei das Journal der Adressdatenbank in die leere Datei daten/journal.dat"_cp,
     Migrate,
     {"--journal-in-datei"}},
    {"check", "", false, "die Adressen prüfen, ohne etwas zu ändern"_cp, CheckOnly},
    {"check", "--repair", true,
     "prüfen und reparieren, was sich reparieren lässt (vorher eine Kopie der Adressdatei)"_cp, CheckAndRepair},
    {"--help", "", false, "diese Übersicht ausgeben"_cp, Help},
};

// The journal's commands take options and lists of numbers: they have their own reader.
constexpr std::string_view kJournalHelp[][2] = {
    {"journal [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--offen] [--export DATEI]",
     "die gedruckten Formulare als CSV ausgeben oder in die Datei schreiben"_cp},
    {"journal bezahlt NUMMER...", "die Nachnahmen dieser Zeilen als bezahlt vermerken"_cp},
    {"journal zurueck NUMMER...", "die Nachnahmen dieser Zeilen als zurückgekommen vermerken"_cp},
};

constexpr std::string_view kHelpHint = " (die Befehle nennt borvenda-adressen --help)"_cp;

std::string CommandLine(const Command& command) {
  std::string line = std::string(command.name) + (command.argument.empty() ? "" : " " + std::string(command.argument));
  std::string options;
  for (std::string_view option : command.options) {
    if (!option.empty()) options += (options.empty() ? "" : "|") + std::string(option);
  }
  return options.empty() ? line : line + " [" + options + "]";
}

std::string UsageText() {
  constexpr size_t kHelpColumn = 19;
  std::string usage =
      Str("Aufruf: borvenda-adressen BEFEHL [ARGUMENT]\n"
          "Arbeitet auf den Adressen des Programmordners im aktuellen Verzeichnis: der Adressdatei\n"
          "daten/formadr.dat, oder der Adressdatenbank, die der Schlüssel Adressdatenbank in\n"
          "daten/data.ini nennt.\n\n"_cp);
  for (const Command& command : kCommands) {
    std::string line = "  " + CommandLine(command);
    line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
    usage += line + std::string(command.help) + "\n";
  }
  for (const auto& [line, help] : kJournalHelp)
    usage += "  " + std::string(line) + "\n" + std::string(kHelpColumn, ' ') + std::string(help) + "\n";
  return usage;
}

int Help(const Call& call) {
  call.out << text::ToUtf8(UsageText());
  return 0;
}

}  // namespace

int RunAddressTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "help")) return RunAddressTool({"--help"}, out, err);
  if (args.empty()) {
    err << text::ToUtf8(UsageText());
    return 2;
  }
  if (args[0] == "journal") return RunJournalCommand(args, out, err);
  std::string forms;  // of the named command, when only its argument is wrong
  for (const Command& command : kCommands) {
    if (args[0] != command.name) continue;
    const size_t wanted = command.argument.empty() ? 1 : 2;
    if (args.size() >= wanted && (!command.fixedWord || args[1] == command.argument)) {
      std::string given;
      for (size_t i = wanted; i < args.size(); ++i) given += (i > wanted ? " " : "") + args[i];
      const auto option = std::find(command.options.begin(), command.options.end(), given);
      if (args.size() == wanted) return command.run({args, out, err});
      if (option != command.options.end() && !option->empty()) return command.run({args, out, err, *option});
    }
    forms += (forms.empty() ? "" : " oder ") + ("borvenda-adressen " + CommandLine(command));
  }
  if (!forms.empty()) {
    Say(err, Str("Aufruf: "_cp) + forms + std::string(kHelpHint));
  } else {
    Say(err, Str("Unbekannter Befehl: "_cp) + Path(args[0]) + std::string(kHelpHint));
  }
  return 2;
}

}  // namespace cli
