#pragma once
// Putting a form's texts into their boxes: shared by the preview and the printed page.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/composed_form.h"
#include "output/layout_drawing.h"
#include "output/text_fit.h"
#include "platform/canvas.h"

namespace output {

class CPrintJob;

// The two keys whose texts go one character per cell.
bool IsDigitBoxKey(std::string_view key);

// A text with "<br>" becomes lines, word-wrapped and centred vertically unless it fills the box
// nearly to the bottom; any other text is one line centred vertically. `align` is 0 or 1.
// `extraFlags` adds dt:: flags (dt::kNoClip).
void DrawFieldText(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align,
                   unsigned extraFlags = 0);
// Each character alone in a cell of box width / character count; leading blanks stay empty.
void DrawDigitBoxes(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align,
                    unsigned extraFlags = 0);

// Point sizes tried on paper, largest first, as tenths of a point.
inline constexpr int32_t kPrintFontTenths[] = {120, 100, 90, 80, 60};
inline constexpr const char* kPrintFontFace = "Courier New";

// Whether the row is drawn while the control's mode is `mode`.
inline bool RowIsDrawn(const LayoutRow& row, int32_t mode) { return row.mode == 0 || row.mode == mode; }

// The five print fonts (bold, largest first) for the canvas's resolution.
std::vector<platform::Font> CreatePrintFonts(const platform::Canvas& canvas);
// The same sizes for a device of `dotsPerInch` (the preview's pixels per inch of paper).
std::vector<platform::Font> CreatePrintFontsAt(double dotsPerInch);

// One font for every text (the preview's, the calibration sheet's keys).
class FixedFont : public TextFonts {
 public:
  explicit FixedFont(platform::Font font) : font_(std::move(font)) {}
  bool Select(platform::Canvas& canvas, const LayoutRow& row, const std::string& text,
              const platform::Rect& box) override;

 private:
  platform::Font font_;
};

// The print size FitForm chooses for each text of the form, in fonts made for the canvas (the
// print fonts of the device, or the same sizes scaled into the preview). A row or text that is not
// the form's own is fitted alone.
class FittedFonts : public TextFonts {
 public:
  FittedFonts(TextFitter& fitter, const std::vector<platform::Font>& fonts, const ComposedForm& form)
      : fitter_(fitter), fonts_(fonts), form_(form), fits_(FitForm(form, fitter)) {}
  bool Select(platform::Canvas& canvas, const LayoutRow& row, const std::string& text,
              const platform::Rect& box) override;

 private:
  TextFitter& fitter_;
  const std::vector<platform::Font>& fonts_;
  const ComposedForm& form_;
  std::vector<TextFit> fits_;
};

// The print shift a sheet allows; a setting beyond it would put the form off the page (and its
// sum with a box coordinate could overflow).
inline constexpr int32_t kMaxPrintOffsetMm = 100;
inline int32_t ClampPrintOffset(int32_t mm) {
  return mm < -kMaxPrintOffsetMm ? -kMaxPrintOffsetMm : mm > kMaxPrintOffsetMm ? kMaxPrintOffsetMm : mm;
}

// Whether the row's box, shifted by the offsets (cut as the drawing cuts them), reaches past an
// edge of the sheet: its text would be lost at least in part, and a printer's margin takes more.
inline bool BoxLeavesSheet(const LayoutRow& row, int32_t offsetX, int32_t offsetY) {
  offsetX = ClampPrintOffset(offsetX);
  offsetY = ClampPrintOffset(offsetY);
  return row.left + offsetX < 0 || row.top + offsetY < 0 || row.right + offsetX > kSheetWidthMm ||
         row.bottom + offsetY > kSheetHeightMm;
}

// Draws the rows of the form onto the job's started page: no picture, boxes shifted by the form's
// offsets in millimetres (cut to kMaxPrintOffsetMm), each text in the size TextFitter chooses.
void PrintLayout(CPrintJob& job, const ComposedForm& form);
// The same with the print fonts made beforehand for the job's canvas and one fitter, so that the
// pages of one document share them.
void PrintLayout(CPrintJob& job, const ComposedForm& form, const std::vector<platform::Font>& fonts,
                 TextFitter& fitter);
// One page with the form through the printer the user chooses (the printer-selection library
// or the print dialog), its job titled like the batch jobs ("Borvenda – Nachnahmepaket"). False when no printer was
// chosen or the job failed; then `failure` (when given) gets the reason, empty for a cancelled choice. `accepted` (when
// given) gets where the job went.
struct AcceptedJob {
  std::string queue;  // empty for a PDF file
  std::string file;   // the PDF file
  int jobId = 0;
};
// `accept`, when given, is asked once the printer is chosen and before anything is drawn, with the
// area that printer prints on; false gives up the print as a cancelled choice (no failure).
bool PrintFormJob(const ComposedForm& form, std::string* failure = nullptr, AcceptedJob* accepted = nullptr,
                  const std::function<bool(const PrintableArea&)>& accept = {});
// Boxes shifted by the offsets in millimetres, then mapped onto the job's page; the job must
// outlive the mapping.
BoxMapping ShiftedToDevice(const CPrintJob& job, int32_t offsetX, int32_t offsetY);

}  // namespace output
