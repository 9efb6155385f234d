// The settings-file reader and writer on any byte string.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  (void)settings::FindProfileValue(content, "GLOBAL", "Name");
  const std::string written = settings::SetProfileValue(content, "GLOBAL", "Gebuehr", "150");
  // After setting Gebuehr in GLOBAL on any content, reading it back from the written text must
  // give exactly 150.
  if (settings::FindProfileValue(written, "GLOBAL", "Gebuehr") != "150") __builtin_trap();
  return 0;
}
