// CDate::Parse on any byte string: a read date is always valid and formats back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "time/date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CDate date;
  if (date.Parse(text)) {
    if (date.Day() < 1 || date.Day() > 31 || date.Month() < 1 || date.Month() > 12) __builtin_trap();
    if (date.Year() < 100 || date.Year() > 2100) __builtin_trap();
    CDate again;
    if (!again.Parse(date.Format()) || !again.Equals(date)) __builtin_trap();
    CDate unpacked;
    unpacked.SetPacked(date.Pack());
    if (!unpacked.Equals(date)) __builtin_trap();
  } else if (!date.IsEmpty()) {
    __builtin_trap();
  }
  return 0;
}
