#pragma once
// The sheet the forms are printed on and the part of it a device prints on, in millimetres from
// the sheet's corner.

#include <cstdint>

#include "platform/spooler.h"

namespace output {

inline constexpr int32_t kSheetWidthMm = 210;
inline constexpr int32_t kSheetHeightMm = 297;

// The whole sheet for a PDF file; less the unprintable margins for a printer.
struct PrintableArea {
  double left = 0, top = 0, right = kSheetWidthMm, bottom = kSheetHeightMm;
  bool IsWholeSheet() const { return left <= 0 && top <= 0 && right >= kSheetWidthMm && bottom >= kSheetHeightMm; }
};

// The area a device leaves printable, from its margins in points.
inline PrintableArea PrintableAreaOf(const platform::SheetMargins& marginsPt) {
  constexpr double kMmPerPoint = 25.4 / 72.0;
  return {marginsPt.left * kMmPerPoint, marginsPt.top * kMmPerPoint, kSheetWidthMm - marginsPt.right * kMmPerPoint,
          kSheetHeightMm - marginsPt.bottom * kMmPerPoint};
}

}  // namespace output
