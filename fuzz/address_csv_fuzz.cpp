// The address tool's CSV reader on any byte string: either a German message naming a line, or
// addresses whose texts fit their fields and whose list form reads back to the same addresses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/address_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  std::vector<store::Address> records;
  std::string error;
  if (!store::AddressesFromCsv(content, records, error)) {
    if (error.rfind("Zeile ", 0) != 0) __builtin_trap();
    return 0;
  }
  std::string csv = std::string(store::kCsvHeader) + "\n";
  for (const store::Address& r : records) csv += store::AddressCsvRow(r);
  std::vector<store::Address> again;
  if (!store::AddressesFromCsv(csv, again, error) || again.size() != records.size()) __builtin_trap();
  for (size_t i = 0; i < records.size(); ++i) {
    if (store::AddressCsvRow(again[i]) != store::AddressCsvRow(records[i])) __builtin_trap();
  }
  return 0;
}
