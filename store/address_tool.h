#pragma once
// The command-line address tool on "daten/formadr.dat" of the program folder: list, search,
// show, delete, export, import and check. Output is UTF-8.

#include <ostream>
#include <string>
#include <vector>

namespace store {

// args without the program name. Exit codes: 0 done, 1 nothing found or a file failure (or, for
// check, a fault in the file), 2 bad input or usage.
int RunAddressTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace store
