// borvenda-adressen: the addresses of the current program folder on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/adressen/address_tool.h"
#include "settings/file_io.h"

int main(int argc, char** argv) {
  settings::file_io::UseUtf8Console();
  const std::vector<std::string> args = settings::file_io::CommandLineArguments(argc, argv);
  const int code = cli::RunAddressTool(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? code : 1;
}
