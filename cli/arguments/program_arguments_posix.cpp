#include "cli/arguments/program_arguments.h"

namespace cli {

// The system gives the bytes as typed; the terminal speaks UTF-8 here.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void UseUtf8Console() {}

}  // namespace cli
