#include "output/calibration_sheet.h"

#include <algorithm>
#include <string>

#include "form/composed_form.h"
#include "form/field_captions.h"
#include "output/form_drawing.h"
#include "output/layout_drawing.h"
#include "output/print_job.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace output {
namespace {

constexpr const char* kLabelFace = "Arial";
constexpr std::string_view kTitle = "Kalibrierblatt "_cp;

// Millimetres to device units without the clamping of MapToDevice: a tick inside the printer's
// unprintable margin is left out rather than piled up at the edge.
int ToDevice(int32_t mm, int dpi, int physicalOffset) { return (mm * dpi * 10) / 254 - physicalOffset; }

}  // namespace

void PrintCalibrationSheet(CPrintJob& job, FormKind kind, int32_t offsetX, int32_t offsetY) {
  // The same cut as the forms get, so the sheet shows where a form really lands.
  offsetX = ClampPrintOffset(offsetX);
  offsetY = ClampPrintOffset(offsetY);
  platform::Canvas& canvas = job.GetCanvas();
  platform::PrinterDC& dc = *job.GetDC();
  canvas.Save();
  canvas.SetBkMode(platform::BkMode::kTransparent);
  canvas.SetTextColor(platform::Rgb(0, 0, 0));
  // Hairlines of about 0.2 mm.
  const int pen = std::max(1, canvas.DpiX() / 127);
  canvas.SetPen(platform::Rgb(0, 0, 0), pen);
  canvas.SetNullBrush();
  const unsigned labelFlags = platform::dt::kNoPrefix | platform::dt::kSingleLine | platform::dt::kNoClip;

  // Boxes: where PrintLayout puts them, every row whatever its mode.
  // Each box named as the form window names its input; a box the offsets push past the sheet's
  // edge is outlined in red, as the preview marks a text that will be cut.
  FixedFont keyFont(platform::Font::CreatePointFont(50, kLabelFace, canvas));
  LayoutStyle style;
  style.rows = LayoutStyle::Rows::kOutlines;
  style.labelInsetX = canvas.DpiX() * 10 / 254 / 2;  // half a millimetre
  style.labelInsetY = pen;
  style.labelOf = [](const LayoutRow& row) { return BoxLabel(row.key); };
  style.markOf = [offsetX, offsetY](const LayoutRow& row) { return BoxLeavesSheet(row, offsetX, offsetY); };
  const ComposedForm form(kind);
  DrawLayout(canvas, form, ShiftedToDevice(job, offsetX, offsetY), keyFont, style);
  std::string offSheet;
  for (int32_t i = 0; i < form.GetCount(); ++i) {
    const LayoutRow& row = form.GetRow(i);
    if (!BoxLeavesSheet(row, offsetX, offsetY)) continue;
    const std::string label = BoxLabel(row.key);
    if (offSheet.find(label) != std::string::npos) continue;
    offSheet += (offSheet.empty() ? "" : ", ") + label;
  }

  // Scales along the sheet's edges.
  const platform::Font scaleFont = platform::Font::CreatePointFont(60, kLabelFace, canvas);
  canvas.SetFont(scaleFont);
  const int dpiX = dc.LogPixelsX(), dpiY = dc.LogPixelsY();
  const int physX = dc.PhysicalOffsetX(), physY = dc.PhysicalOffsetY();
  const int labelSize = ToDevice(4, dpiX, 0);
  for (int32_t mm = 1; mm < kSheetWidthMm; ++mm) {
    const int x = ToDevice(mm, dpiX, physX);
    if (x < 0) continue;
    const bool longTick = mm % 10 == 0;
    canvas.MoveTo(x, std::max(0, ToDevice(0, dpiY, physY)));
    canvas.LineTo(x, ToDevice(longTick ? kScaleLongTickMm : kScaleShortTickMm, dpiY, physY));
    if (longTick) {
      const int top = ToDevice(kScaleLongTickMm, dpiY, physY);
      platform::Rect r{x - labelSize, top, x + labelSize, top + labelSize};
      canvas.DrawText(std::to_string(mm / 10), r, labelFlags | platform::dt::kCenter | platform::dt::kTop);
    }
  }
  for (int32_t mm = 1; mm < kSheetHeightMm; ++mm) {
    const int y = ToDevice(mm, dpiY, physY);
    if (y < 0) continue;
    const bool longTick = mm % 10 == 0;
    canvas.MoveTo(std::max(0, ToDevice(0, dpiX, physX)), y);
    canvas.LineTo(ToDevice(longTick ? kScaleLongTickMm : kScaleShortTickMm, dpiX, physX), y);
    if (longTick) {
      const int left = ToDevice(kScaleLongTickMm, dpiX, physX) + pen;
      platform::Rect r{left, y - labelSize, left + 2 * labelSize, y + labelSize};
      canvas.DrawText(std::to_string(mm / 10), r, labelFlags | platform::dt::kVCenter);
    }
  }

  // What the sheet is, below the lowest box of every form.
  const platform::Font titleFont = platform::Font::CreatePointFont(90, kLabelFace, canvas);
  canvas.SetFont(titleFont);
  const std::string title = std::string(kTitle) + GetFormKindInfo(kind).menuText + ", Versatz X " +
                            std::to_string(offsetX) + " mm, Y " + std::to_string(offsetY) + " mm";
  std::string plain;
  for (char c : title)
    if (c != '&') plain += c;
  platform::Rect titleBox{ToDevice(20, dpiX, physX), ToDevice(285, dpiY, physY), ToDevice(200, dpiX, physX),
                          ToDevice(289, dpiY, physY)};
  canvas.DrawText(plain, titleBox, labelFlags | platform::dt::kVCenter);
  if (!offSheet.empty()) {
    // In small print over as many lines as it needs below the title.
    const platform::Font noteFont = platform::Font::CreatePointFont(60, kLabelFace, canvas);
    canvas.SetFont(noteFont);
    canvas.SetTextColor(kCutOutline);
    platform::Rect noteBox{titleBox.left, titleBox.bottom, titleBox.right, ToDevice(297, dpiY, physY)};
    canvas.DrawText(std::string("Über den Rand des Blattes: "_cp) + offSheet, noteBox,
                    platform::dt::kNoPrefix | platform::dt::kWordBreak);
  }
  canvas.Restore();
}

bool PrintCalibrationSheetJob(FormKind kind, int32_t offsetX, int32_t offsetY, std::string* error) {
  CPrintJob job;
  bool ok = job.BeginDocument("Kalibrierblatt", 0) && job.NewPage();
  if (ok) {
    PrintCalibrationSheet(job, kind, offsetX, offsetY);
    ok = job.Finish();
  }
  if (!ok && error) *error = job.LastError();
  return ok;
}

}  // namespace output
