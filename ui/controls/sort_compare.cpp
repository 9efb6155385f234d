/*
 * Orders cell texts for the sortable list by column kind. MakeSortKey upper-cases a cell once and
 * parses the value its kind compares, and CompareKeys returns -1, 0 or 1 for two keys. SortsBefore
 * turns CompareKeys into the less-than that std::stable_sort needs, handling the cases where
 * CompareKeys is not a strict order. CompareCells does both steps on two raw texts.
 */
#include "ui/controls/sort_compare.h"

#include <cmath>

#include "text/cconv.h"
#include "text/cp1252.h"

namespace ui {
namespace {

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

SortKey MakeSortKey(int kind, std::string_view cell) {
  SortKey k;
  k.upper = text::Upper(cell);
  // Unknown kinds get only the upper-cased text, and CompareKeys treats their cells as equal.
  switch (static_cast<ColumnKind>(kind)) {
    case ColumnKind::kNumber:
    case ColumnKind::kNumberDescending:
      k.number = text::Atof(k.upper);
      break;
    case ColumnKind::kDate:
    case ColumnKind::kDayOfYear:
      k.date.Clear();
      // A date or time that fails to parse is cleared, so it compares as empty.
      if (!k.date.Parse(k.upper)) k.date.Clear();
      break;
    case ColumnKind::kTime:
      k.time.Clear();
      if (!k.time.Parse(k.upper)) k.time.Clear();
      break;
    default:
      break;
  }
  return k;
}

int CompareKeys(int kind, const SortKey& a, const SortKey& b) {
  switch (kind) {
    case static_cast<int>(ColumnKind::kText):
      return Sign(text::Compare(a.upper, b.upper));
    case static_cast<int>(ColumnKind::kNumber):
      return a.number < b.number ? -1 : a.number == b.number ? 0 : 1;
    case static_cast<int>(ColumnKind::kDate):
      // An empty date comes first, but two empty dates return -1 whichever comes first;
      // SortsBefore treats that pair as equal.
      if (a.date.IsEmpty()) return -1;
      if (b.date.IsEmpty()) return 1;
      if (a.date.IsEarlier(b.date)) return -1;
      return a.date.Equals(b.date) ? 0 : 1;
    case static_cast<int>(ColumnKind::kTime):
      if (a.time.IsEarlier(b.time)) return -1;
      return a.time.Equals(b.time) ? 0 : 1;
    case static_cast<int>(ColumnKind::kDayOfYear):
      // This kind ignores the year: it compares the month, then EffectiveDay.
      if (a.date.Month() != b.date.Month()) return a.date.Month() < b.date.Month() ? -1 : 1;
      return Sign(a.date.EffectiveDay() - b.date.EffectiveDay());
    case static_cast<int>(ColumnKind::kNumberDescending):
      return a.number > b.number ? -1 : a.number == b.number ? 0 : 1;
    default:
      return 0;
  }
}

int CompareCells(int kind, std::string_view a, std::string_view b) {
  return CompareKeys(kind, MakeSortKey(kind, a), MakeSortKey(kind, b));
}

bool SortsBefore(int kind, const SortKey& a, const SortKey& b) {
  switch (kind) {
    case static_cast<int>(ColumnKind::kDate):
      if (a.date.IsEmpty() && b.date.IsEmpty()) return false;
      break;
    case static_cast<int>(ColumnKind::kNumber):
    case static_cast<int>(ColumnKind::kNumberDescending): {
      const bool nanA = std::isnan(a.number), nanB = std::isnan(b.number);
      // A NaN is neither less than nor equal to anything, so CompareKeys would return 1 both ways.
      // Here every number sorts before a NaN, and two NaNs are equal.
      if (nanA || nanB) return !nanA && nanB;
      break;
    }
    default:
      break;
  }
  return CompareKeys(kind, a, b) < 0;
}

}  // namespace ui
