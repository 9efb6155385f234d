// The amount parser on any byte string, and the texts of whatever amount it gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/money.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const Cents cents = ParseAmount(typed);
  // What the entry field shows after leaving it must read back as the same amount.
  if (ParseAmount(FormatAmountEntry(cents, GetCurrency())) != cents) __builtin_trap();
  const std::string words = AmountInWords(cents);
  if (words.empty()) __builtin_trap();
  (void)FormatFormAmount(cents);
  return 0;
}
