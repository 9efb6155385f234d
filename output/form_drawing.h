#pragma once
// Putting a layout's texts into their boxes: shared by the preview and the printed page.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/layout.h"
#include "output/layout_drawing.h"
#include "platform/canvas.h"

namespace output {

class CPrintJob;

// The two keys whose texts go one character per cell.
bool IsDigitBoxKey(std::string_view key);

// A text with "<br>" becomes lines, word-wrapped and centred vertically unless it fills the box
// nearly to the bottom; any other text is one line centred vertically. `align` is 0 or 1.
void DrawFieldText(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align);
// Each character alone in a cell of box width / character count; leading blanks stay empty.
void DrawDigitBoxes(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align);

// Point sizes tried on paper, largest first, as tenths of a point.
inline constexpr int32_t kPrintFontTenths[] = {120, 100, 90, 80, 60};
inline constexpr const char* kPrintFontFace = "Courier New";
inline constexpr int32_t kPreviewFontTenths = 70;
inline constexpr const char* kPreviewFontFace = "Small Fonts";

// Whether the row is drawn while the control's mode is `mode`.
inline bool RowIsDrawn(const LayoutRow& row, int32_t mode) { return row.mode == 0 || row.mode == mode; }

// The five print fonts (bold, largest first) for the canvas's resolution.
std::vector<platform::Font> CreatePrintFonts(const platform::Canvas& canvas);
// Selects into the canvas the first of `fonts` whose line height (of the whole text measured as
// one line) fits `height`, else the last one; returns its index.
size_t SelectPrintFont(platform::Canvas& canvas, const std::vector<platform::Font>& fonts, const std::string& text,
                       int height);

// One font for every text (the preview's, the calibration sheet's keys).
class FixedFont : public TextFonts {
 public:
  explicit FixedFont(platform::Font font) : font_(std::move(font)) {}
  void Select(platform::Canvas& canvas, const LayoutRow& row, const std::string& text,
              const platform::Rect& box) override;

 private:
  platform::Font font_;
};

// The largest of the print fonts whose line fits the box's height.
class PrintFonts : public TextFonts {
 public:
  explicit PrintFonts(const std::vector<platform::Font>& fonts) : fonts_(fonts) {}
  void Select(platform::Canvas& canvas, const LayoutRow& row, const std::string& text,
              const platform::Rect& box) override;

 private:
  const std::vector<platform::Font>& fonts_;
};

// The print shift a sheet allows; a setting beyond it would put the form off the page (and its
// sum with a box coordinate could overflow).
inline constexpr int32_t kMaxPrintOffsetMm = 100;
inline int32_t ClampPrintOffset(int32_t mm) {
  return mm < -kMaxPrintOffsetMm ? -kMaxPrintOffsetMm : mm > kMaxPrintOffsetMm ? kMaxPrintOffsetMm : mm;
}

// Draws the rows of the layout onto the job's started page: no picture, boxes shifted by the
// offsets in millimetres (cut to kMaxPrintOffsetMm), the largest print font whose line fits each box.
void PrintLayout(CPrintJob& job, const FormLayout& layout, int32_t mode, int32_t offsetX, int32_t offsetY);
// The same with the print fonts made beforehand for the job's canvas, so that the pages of one
// document share them.
void PrintLayout(CPrintJob& job, const FormLayout& layout, int32_t mode, int32_t offsetX, int32_t offsetY,
                 const std::vector<platform::Font>& fonts);
// One page with the layout through the printer the user chooses (the printer-selection library
// or the print dialog), document "Formular". False when no printer was chosen or the print did
// not start.
bool PrintFormJob(const FormLayout& layout, int32_t mode, int32_t offsetX, int32_t offsetY);
// Boxes shifted by the offsets in millimetres, then mapped onto the job's page; the job must
// outlive the mapping.
BoxMapping ShiftedToDevice(const CPrintJob& job, int32_t offsetX, int32_t offsetY);

}  // namespace output
