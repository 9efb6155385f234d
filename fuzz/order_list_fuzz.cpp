// An order list of any content: every row read either becomes an entry fit to print or stops the
// list with a line and a message.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "form/order_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  OrderList list(in, NormalesPaket);
  OrderListError error;
  if (!list.Start(error)) {
    if (error.line < 1 || FormatOrderListError(error).empty()) __builtin_trap();
    return 0;
  }
  FormEntry entry;
  int64_t lastLine = 1;
  for (;;) {
    const OrderList::Row row = list.Next(entry, error);
    if (row == OrderList::Row::kEnd) break;
    if (row == OrderList::Row::kError) {
      if (error.line <= lastLine || FormatOrderListError(error).empty()) __builtin_trap();
      break;
    }
    if (list.RowLine() <= lastLine) __builtin_trap();
    lastLine = list.RowLine();
    // Every box prints one line; amounts are never negative; the kind is one of the five.
    for (const std::string* text : {&entry.name, &entry.name2, &entry.strasse, &entry.stadt, &entry.land,
                                    &entry.verwendung, &entry.verwendung2}) {
      if (text->find_first_of("\r\n") != std::string::npos) __builtin_trap();
    }
    if (entry.betrag < 0 || !IsValidFormKind(entry.formKind)) __builtin_trap();
  }
  return 0;
}
