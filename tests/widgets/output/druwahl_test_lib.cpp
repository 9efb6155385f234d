// Stand-in printer-selection library for the tests. Its answer comes from the environment:
// BORVENDA_TEST_PRINTER_CHOICE = "cancel" or the printer number to hand back (default 1).
// Loads, unloads and every call with the record it received are appended to the file that
// BORVENDA_TEST_PRINTER_LOG names.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Log(const char* line) {
  if (const char* log = std::getenv("BORVENDA_TEST_PRINTER_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fputs(line, f);
      std::fclose(f);
    }
  }
}

// Each load and unload of the library leaves a line, so a test can count them.
__attribute__((constructor)) void OnLoad() { Log("load\n"); }
__attribute__((destructor)) void OnUnload() { Log("unload\n"); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t PrintDialog(int32_t* params) {
  char line[128];
  std::snprintf(line, sizeof line, "call %d %d %d %d %d %d\n", params[0], params[1], params[2], params[3], params[4],
                params[5]);
  Log(line);
  const char* choice = std::getenv("BORVENDA_TEST_PRINTER_CHOICE");
  if (choice && std::strcmp(choice, "cancel") == 0) return 0;
  params[2] = 20;  // the in-and-out values come back changed
  params[3] = 3;
  params[4] = choice ? std::atoi(choice) : 1;
  return 1;
}
}
