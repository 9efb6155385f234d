#pragma once
// borvenda-adressen: the address store of the program folder in the current directory on the
// command line (the address file "daten/formadr.dat", or the address database that "data.ini"
// names): list, search, show, delete, export, import, check and migrate. Output is UTF-8.

#include <ostream>
#include <string>
#include <vector>

namespace cli {

// args without the program name. Exit codes: 0 done, 1 nothing found or a store failure (or, for
// check, a fault found), 2 bad input or usage, or the address database not reachable.
int RunAddressTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cli
