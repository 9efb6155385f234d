// Amounts as people write them: whatever is accepted reads back the same when printed as the
// forms print amounts, and nothing accepted is negative.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "form/money.h"
#include "form/written_amount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Cents cents = -1;
  if (ParseWrittenAmount(text, cents) != WrittenAmount::kOk) {
    if (cents != -1) __builtin_trap();
    return 0;
  }
  if (cents < 0) __builtin_trap();
  Cents again = -1;
  if (ParseWrittenAmount(FormatFormAmount(cents), again) != WrittenAmount::kOk || again != cents) __builtin_trap();
  return 0;
}
