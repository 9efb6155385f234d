#include "output/form_drawing.h"

#include <vector>

#include "form/field_text.h"
#include "output/print_job.h"
#include "text/cp1252.h"

namespace output {

namespace dt = platform::dt;

bool IsDigitBoxKey(std::string_view key) {
  return text::EqualsNoCase(key, "BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN") ||
         text::EqualsNoCase(key, "BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN");
}

void DrawFieldText(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align) {
  const unsigned flags = static_cast<unsigned>(align);
  const std::string lines = text.find('<') == std::string::npos ? text : FieldTextLines(text);
  if (lines.find('\n') == std::string::npos) {
    platform::Rect r = box;
    canvas.DrawText(lines, r, flags | dt::kNoPrefix | dt::kSingleLine | dt::kVCenter);
    return;
  }
  platform::Rect measured = box;
  const int c = canvas.DrawText(lines, measured, flags | dt::kCalcRect | dt::kNoPrefix | dt::kWordBreak);
  platform::Rect r = box;
  if (c < box.Height() - 4) r.top = box.top + (box.Height() - c) / 2;
  canvas.DrawText(lines, r, flags | dt::kNoPrefix | dt::kWordBreak);
}

void DrawDigitBoxes(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align) {
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  const int w = box.Width() / n;
  const unsigned flags = static_cast<unsigned>(align) | dt::kNoPrefix | dt::kSingleLine | dt::kVCenter;
  for (int i = 0; i < n; ++i) {
    platform::Rect cell{box.left + i * w, box.top, box.left + (i + 1) * w, box.bottom};
    canvas.DrawText(std::string_view(text).substr(static_cast<size_t>(i), 1), cell, flags);
  }
}

std::vector<platform::Font> CreatePrintFonts(const platform::Canvas& canvas) {
  std::vector<platform::Font> fonts;
  for (int32_t tenths : kPrintFontTenths)
    fonts.push_back(platform::Font::CreatePointFont(tenths, kPrintFontFace, canvas).WithWeight(platform::kFontWeightBold));
  return fonts;
}

size_t SelectPrintFont(platform::Canvas& canvas, const std::vector<platform::Font>& fonts, const std::string& text,
                       int height) {
  size_t f = 0;
  canvas.SetFont(fonts[f]);
  while (canvas.GetTextExtent(text).cy > height && f + 1 < fonts.size()) canvas.SetFont(fonts[++f]);
  return f;
}

void PrintLayout(CPrintJob& job, const FormLayout& layout, int32_t mode, int32_t offsetX, int32_t offsetY) {
  PrintLayout(job, layout, mode, offsetX, offsetY, CreatePrintFonts(job.GetCanvas()));
}

void PrintLayout(CPrintJob& job, const FormLayout& layout, int32_t mode, int32_t offsetX, int32_t offsetY,
                 const std::vector<platform::Font>& fonts) {
  offsetX = ClampPrintOffset(offsetX);
  offsetY = ClampPrintOffset(offsetY);
  platform::Canvas& canvas = job.GetCanvas();
  canvas.Save();
  canvas.SetBkMode(platform::BkMode::kTransparent);
  canvas.SetTextColor(platform::Rgb(0, 0, 0));

  for (int32_t i = 0; i < layout.GetCount(); ++i) {
    const LayoutRow& row = layout.GetRow(i);
    if (!RowIsDrawn(row, mode)) continue;
    const platform::Rect rect =
        job.MapToDevice(row.left + offsetX, row.top + offsetY, row.right + offsetX, row.bottom + offsetY);
    if (text::EqualsNoCase(row.key, kBlackRectKey)) {
      canvas.SelectBlackPenAndBrush();
      canvas.Rectangle(rect);
      continue;
    }
    const std::string value = layout.GetValue(i);
    // The whole text counts as one line here, "<br>" marks included.
    SelectPrintFont(canvas, fonts, value, rect.Height());
    if (IsDigitBoxKey(row.key))
      DrawDigitBoxes(canvas, rect, value, row.align);
    else
      DrawFieldText(canvas, rect, value, row.align);
  }
  canvas.Restore();
}

}  // namespace output
