// The entry-file reader on any file content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/entry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  FormEntry entry;
  entry.land = "Polen";
  ApplyEntryText(content, entry);
  if (!entry.imported || entry.land != "Polen") __builtin_trap();
  // A value ends at the line end, at a NUL and before the next "=".
  for (const std::string* value :
       {&entry.name, &entry.name2, &entry.strasse, &entry.stadt, &entry.verwendung, &entry.verwendung2}) {
    if (value->find_first_of(std::string_view("\n=\0", 3)) != std::string::npos) __builtin_trap();
  }
  return 0;
}
