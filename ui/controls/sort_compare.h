#pragma once
// How the sortable list orders two cell texts of a column, by the column's kind.

#include <string>
#include <string_view>

#include "time/date.h"

namespace ui {

enum class ColumnKind {
  kText = 0,
  kNumber = 1,
  kDate = 2,
  kTime = 3,
  kDayOfYear = 4,
  kNumberDescending = 5,
};

// -1, 0 or 1 for two cell texts; both are upper-cased in the code page first.
int CompareCells(int kind, std::string_view a, std::string_view b);

// A cell prepared once for sorting: upper-cased text and the value its kind compares.
struct SortKey {
  std::string upper;
  double number = 0;
  CDate date;
  CClockTime time;
};
SortKey MakeSortKey(int kind, std::string_view cell);
// CompareCells on prepared keys.
int CompareKeys(int kind, const SortKey& a, const SortKey& b);
// A strict weak order for sorting that agrees with CompareKeys wherever that is consistent:
// two empty dates are equal (not "first before second"), and a number that is not a number
// sorts after all others.
bool SortsBefore(int kind, const SortKey& a, const SortKey& b);

}  // namespace ui
