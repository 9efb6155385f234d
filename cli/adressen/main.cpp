// borvenda-adressen: the addresses of the current program folder on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/adressen/address_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const int code = cli::RunAddressTool(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? code : 1;
}
