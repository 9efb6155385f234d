#pragma once
// The program's command line as UTF-8 strings, whatever the system hands to main: on Windows
// main's argv is in the ANSI code page, which loses every character outside it.

#include <string>
#include <vector>

namespace cli {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes the console (where there is one) show the UTF-8 text the program writes.
void UseUtf8Console();

}  // namespace cli
