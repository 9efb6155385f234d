/*
 * Draws a composed form's texts into their boxes, for paper and for the preview alike.
 * DrawFieldText and DrawDigitBoxes put one text into one box. The print fonts come in five bold
 * sizes, made either for a device canvas or scaled to a dots-per-inch value. PrintLayout clamps
 * the form's offsets, maps each shifted box onto the job's page and lets FittedFonts pick each
 * text's size from the fits FitForm computed once. PrintFormJob runs a whole one-page job in a
 * fixed order: choose a device, optionally ask accept, begin the document, start the page, draw
 * the layout, finish.
 */
#include "output/form_drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "form/field_text.h"
#include "output/layout_drawing.h"
#include "output/paper_kinds.h"
#include "output/print_job.h"
#include "text/cp1252.h"

namespace output {

namespace dt = platform::dt;

// Compares without regard to case, so any spelling of either key counts.
bool IsDigitBoxKey(std::string_view key) {
  return text::EqualsNoCase(key, "BETRAG_EUR_PLUS_GEBUEHR_ZIFFERN") ||
         text::EqualsNoCase(key, "BETRAG_CENT_PLUS_GEBUEHR_ZIFFERN");
}

void DrawFieldText(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align,
                   unsigned extraFlags) {
  const unsigned flags = static_cast<unsigned>(align) | extraFlags;
  // Only a text containing '<' goes through FieldTextLines; any other text is drawn exactly as
  // given.
  const std::string lines = text.find('<') == std::string::npos ? text : FieldTextLines(text);
  // Without a line break the text stays on one vertically centred line, so no word wrap can split
  // it.
  if (lines.find('\n') == std::string::npos) {
    platform::Rect r = box;
    canvas.DrawText(lines, r, flags | dt::kNoPrefix | dt::kSingleLine | dt::kVCenter);
    return;
  }
  platform::Rect measured = box;
  // kCalcRect measures without drawing; the returned c is the height the wrapped lines need at the
  // box width.
  const int c = canvas.DrawText(lines, measured, flags | dt::kCalcRect | dt::kNoPrefix | dt::kWordBreak);
  platform::Rect r = box;
  // Centres only when more than 4 units stay free. For example, box height 100 and c 40 move the
  // top down by 30, while c 97 keeps the box top so the last line is not pushed past the bottom.
  if (c < box.Height() - 4) r.top = box.top + (box.Height() - c) / 2;
  canvas.DrawText(lines, r, flags | dt::kNoPrefix | dt::kWordBreak);
}

void DrawDigitBoxes(platform::Canvas& canvas, const platform::Rect& box, const std::string& text, int32_t align,
                    unsigned extraFlags) {
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  // Integer division: a box 95 wide with 10 characters gives cells of 9, leaving 5 units empty at
  // the right.
  const int w = box.Width() / n;
  const unsigned flags = static_cast<unsigned>(align) | extraFlags | dt::kNoPrefix | dt::kSingleLine | dt::kVCenter;
  for (int i = 0; i < n; ++i) {
    platform::Rect cell{box.left + i * w, box.top, box.left + (i + 1) * w, box.bottom};
    // Every character gets its own cell, a blank included, so leading blanks leave their cells
    // empty.
    canvas.DrawText(std::string_view(text).substr(static_cast<size_t>(i), 1), cell, flags);
  }
}

std::vector<platform::Font> CreatePrintFonts(const platform::Canvas& canvas) {
  std::vector<platform::Font> fonts;
  for (int32_t tenths : kPrintFontTenths)
    fonts.push_back(
        platform::Font::CreatePointFont(tenths, kPrintFontFace, canvas).WithWeight(platform::kFontWeightBold));
  return fonts;
}

std::vector<platform::Font> CreatePrintFontsAt(double dotsPerInch) {
  std::vector<platform::Font> fonts;
  for (int32_t tenths : kPrintFontTenths) {
    // Tenths of a point to pixels, with 720 tenths per inch. For example, 120 tenths at 96 dpi
    // give 120*96/720 = 16 px, rounded and never below 1.
    const int px = std::max(1, static_cast<int>(std::lround(tenths * dotsPerInch / 720.0)));
    fonts.push_back(platform::Font::CreatePixelFont(px, kPrintFontFace, platform::kFontWeightBold));
  }
  return fonts;
}

void PrintLayout(CPrintJob& job, const ComposedForm& form) {
  // A fresh fitter per call; pages of one document share one through the other overload instead.
  TextFitter fitter;
  PrintLayout(job, form, CreatePrintFonts(job.GetCanvas()), fitter);
}

void PrintLayout(CPrintJob& job, const ComposedForm& form, const std::vector<platform::Font>& fonts,
                 TextFitter& fitter) {
  // Clamped to ±kMaxPrintOffsetMm, so 150 becomes 100 and the sums with box coordinates stay on
  // the sheet.
  const int32_t offsetX = ClampPrintOffset(form.GetOffsets().offsetX);
  const int32_t offsetY = ClampPrintOffset(form.GetOffsets().offsetY);
  // Constructing FittedFonts runs FitForm over the whole form once, before any row is drawn.
  FittedFonts printFonts(fitter, fonts, form);
  platform::Canvas& canvas = job.GetCanvas();
  // Save and Restore keep the fonts DrawLayout selects from carrying over into later pages of the
  // same canvas.
  canvas.Save();
  DrawLayout(canvas, form, ShiftedToDevice(job, offsetX, offsetY), printFonts, LayoutStyle());
  canvas.Restore();
}

bool PrintFormJob(const ComposedForm& form, std::string* failure, AcceptedJob* accepted,
                  const std::function<bool(const PrintableArea&)>& accept) {
  CPrintJob job;
  // A printer that refuses, a page that cannot start or a job the spooler does not accept is no
  // print: the caller must not act as if the form were on paper. A cancelled choice has no reason.
  std::unique_ptr<platform::PrinterDC> dc = job.ChooseDevice(0);
  // A refusing accept returns before any document is begun and leaves failure untouched, like a
  // cancelled choice.
  if (dc && accept && !accept(PrintableAreaOf(dc->UnprintableMargins()))) return false;
  // The short-circuit order matters: the device is moved into the job only when one was chosen,
  // and a page is started only once the document began.
  bool printed = dc && job.BeginDocumentOn(std::move(dc), SingleJobTitle(form.GetKind())) && job.NewPage();
  if (printed) {
    PrintLayout(job, form);
    printed = job.Finish();
  }
  // The job's last error is what the caller sees as the reason.
  if (!printed && failure) *failure = job.LastError();
  if (printed && accepted) *accepted = {job.QueueName(), job.FilePath(), job.JobId()};
  return printed;
}

BoxMapping ShiftedToDevice(const CPrintJob& job, int32_t offsetX, int32_t offsetY) {
  // Captures the job by reference, so the mapping must not outlive it. The millimetre offsets are
  // added before the device mapping.
  return [&job, offsetX, offsetY](const LayoutRow& r) {
    return job.MapToDevice(r.left + offsetX, r.top + offsetY, r.right + offsetX, r.bottom + offsetY);
  };
}

bool FixedFont::Select(platform::Canvas& canvas, const LayoutRow&, const std::string&, const platform::Rect&) {
  canvas.SetFont(font_);
  // A fixed font never reports a text as cut.
  return false;
}

bool FittedFonts::Select(platform::Canvas& canvas, const LayoutRow& row, const std::string& text,
                         const platform::Rect&) {
  // The drawing loop hands over the form's own rows; anything else is fitted alone.
  const LayoutRow* rows = form_.GetLayout().GetRows();
  // std::less and std::less_equal give a total order over any pointers, so a row from outside the
  // array can be compared. Only addresses in [rows, rows + count) count as the form's own.
  const bool inForm = rows && std::less_equal<>()(rows, &row) && std::less<>()(&row, rows + form_.GetCount());
  const ptrdiff_t index = inForm ? &row - rows : -1;
  // A form row drawn with a text other than the form's value is refitted, since the stored fit
  // belongs to that value.
  const bool own = inForm && form_.GetValue(static_cast<int32_t>(index)) == text;
  const TextFit fit = own ? fits_[static_cast<size_t>(index)]
                          : fitter_.Fit(row, text, form_.GetOffsets().offsetX, form_.GetOffsets().offsetY);
  const platform::Font& font = fonts_[fit.size];
  // Stretch 100 uses the font unchanged; any other value draws with a stretched copy.
  canvas.SetFont(fit.stretch == 100 ? font : font.WithStretch(fit.stretch));
  // Tells the drawing loop whether even the chosen fit cuts the text.
  return fit.cut;
}

}  // namespace output
