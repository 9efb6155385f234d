// A profile section and an export of any content: the text up to the first NUL byte is the
// profile's key lines, the rest the CSV file. A profile is refused with a message or read; every
// row then becomes an entry fit to print, is left out by the filter, or is refused with its line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "form/order_list.h"
#include "form/order_profile.h"
#include "settings/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string section = "[P]\n" + input.substr(0, nul);
  OrderProfile profile;
  std::string message;
  if (!ParseOrderProfile("P", settings::ProfileSectionKeys(section, "P"), profile, message)) {
    if (message.empty()) __builtin_trap();
    return 0;
  }
  std::istringstream in(nul == std::string::npos ? std::string() : input.substr(nul + 1));
  OrderList list(in, NormalesPaket, 200, &profile);
  OrderListError error;
  if (!list.Start(error)) {
    if (error.line < 1 || FormatOrderListError(error).empty()) __builtin_trap();
    return 0;
  }
  FormEntry entry;
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) break;
    if (row == OrderList::Row::kFiltered) continue;
    if (row == OrderList::Row::kError) {
      if (error.line < 2 || FormatOrderListError(error).empty()) __builtin_trap();
      if (!IsRowError(error)) break;
      continue;
    }
    for (const std::string* text : {&entry.name, &entry.name2, &entry.strasse, &entry.stadt, &entry.land,
                                    &entry.verwendung, &entry.verwendung2}) {
      if (text->find_first_of("\r\n") != std::string::npos) __builtin_trap();
      if (!text->empty() && (text->front() == ' ' || text->back() == ' ')) __builtin_trap();
    }
    if (entry.betrag < 0 || !IsValidFormKind(entry.formKind)) __builtin_trap();
  }
  return 0;
}
