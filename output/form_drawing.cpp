#include "output/form_drawing.h"

#include <vector>

#include "output/layout_drawing.h"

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
  if (text.find("<br>") == std::string::npos) {
    platform::Rect r = box;
    canvas.DrawText(text, r, flags | dt::kNoPrefix | dt::kSingleLine | dt::kVCenter);
    return;
  }
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 4, "<br>") == 0) {
      lines += '\n';
      i += 4;
    } else {
      lines += text[i++];
    }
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
  PrintFonts printFonts(fonts);
  LayoutStyle style;
  style.mode = mode;
  platform::Canvas& canvas = job.GetCanvas();
  canvas.Save();
  DrawLayout(canvas, layout, ShiftedToDevice(job, offsetX, offsetY), printFonts, style);
  canvas.Restore();
}

bool PrintFormJob(const FormLayout& layout, int32_t mode, int32_t offsetX, int32_t offsetY) {
  CPrintJob job;
  if (!job.BeginDocument("Formular", 0) || !job.NewPage()) return false;
  PrintLayout(job, layout, mode, offsetX, offsetY);
  // As before: a page that was started counts as printed, whatever the end of the job says.
  job.Finish();
  return true;
}

BoxMapping ShiftedToDevice(const CPrintJob& job, int32_t offsetX, int32_t offsetY) {
  return [&job, offsetX, offsetY](const LayoutRow& r) {
    return job.MapToDevice(r.left + offsetX, r.top + offsetY, r.right + offsetX, r.bottom + offsetY);
  };
}

void FixedFont::Select(platform::Canvas& canvas, const LayoutRow&, const std::string&, const platform::Rect&) {
  canvas.SetFont(font_);
}

void PrintFonts::Select(platform::Canvas& canvas, const LayoutRow&, const std::string& text,
                        const platform::Rect& box) {
  // The whole text counts as one line here, "<br>" marks included.
  SelectPrintFont(canvas, fonts_, text, box.Height());
}

}  // namespace output
