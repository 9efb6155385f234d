#pragma once
// borvenda-adressen journal: the journal of printed forms on the command line.
//   journal [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--offen] [--export DATEI]
//   journal bezahlt N...   /   journal zurueck N...
// Output is UTF-8.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// args with "journal" first. Exit codes as the address tool's: 0 done, 1 a row missing or a
// store failure, 2 bad input or usage, or no journal kept with the store in use.
int RunJournalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The journal's part of "check" (with repair: a torn last row is cut). `say` gets each line (code
// page 1252), errors flagged. False when something is wrong with the journal.
bool CheckJournalFile(bool repair, const std::function<void(bool isError, const std::string& line)>& say);

// The export's header line (without line end).
extern const char* const kJournalCsvHeader;

}  // namespace cli
