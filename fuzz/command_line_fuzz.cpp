// The command-line reader on any byte string.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const app::CommandLine line(std::string(reinterpret_cast<const char*>(data), size));
  (void)line.Has("/version");
  // Traps if the value read for /import: is longer than the whole input it came from.
  const std::string value = line.Value("/import:");
  if (value.size() > size) __builtin_trap();
  return 0;
}
