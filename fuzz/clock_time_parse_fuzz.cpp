// CClockTime::Parse on any byte string: a read time is empty or a valid time of day.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "time/date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CClockTime time;
  const bool ok = time.Parse(text);
  if (!ok && !time.IsEmpty()) __builtin_trap();
  if (ok && !time.IsEmpty() && (time.Hour() < 0 || time.Hour() > 23 || time.Minute() < 0 || time.Minute() > 59))
    __builtin_trap();
  return 0;
}
