/*
 * Walks the form's rows once and draws each one on the canvas, either as an outlined box with a
 * label (kOutlines) or as its text (kTexts). In kOutlines every row is drawn, and markOf picks the
 * rows that get a red outline, with Save and Restore around them. In kTexts, rows of another mode
 * are skipped, black-rectangle rows are filled, and each text goes through fonts.Select before
 * DrawDigitBoxes or DrawFieldText. Select's answer decides the clipping and whether a red outline
 * is drawn after the text.
 */
#include "output/layout_drawing.h"

#include "output/form_drawing.h"
#include "text/cp1252.h"

#include <algorithm>

namespace output {

void DrawLayout(platform::Canvas& canvas, const ComposedForm& form, const BoxMapping& map, TextFonts& fonts,
                const LayoutStyle& style) {
  canvas.SetBkMode(platform::BkMode::kTransparent);
  canvas.SetTextColor(platform::Rgb(0, 0, 0));
  for (int32_t i = 0; i < form.GetCount(); ++i) {
    const LayoutRow& row = form.GetRow(i);
    if (style.rows == LayoutStyle::Rows::kOutlines) {
      const platform::Rect box = map(row);
      const bool marked = style.markOf && style.markOf(row);
      if (marked) {
        canvas.Save();
        // The pen width grows with the box: a box 120 pixels high gets a 10-pixel outline, and any
        // box lower than 24 pixels gets 1.
        canvas.SetPen(kCutOutline, std::max(1, box.Height() / 12));
        canvas.SetTextColor(kCutOutline);
      }
      canvas.Rectangle(box);
      const std::string label = style.labelOf ? style.labelOf(row) : std::string(row.key);
      fonts.Select(canvas, row, label, box);
      platform::Rect at{box.left + style.labelInsetX, box.top + style.labelInsetY, box.right, box.bottom};
      canvas.DrawText(label, at, platform::dt::kNoPrefix | platform::dt::kSingleLine | platform::dt::kNoClip);
      if (marked) canvas.Restore();
      continue;
    }
    if (!RowIsDrawn(row, form.GetMode())) continue;
    const platform::Rect box = map(row);
    if (text::EqualsNoCase(row.key, kBlackRectKey)) {
      canvas.SelectBlackPenAndBrush();
      canvas.Rectangle(box);
      continue;
    }
    if (style.boxOutline) {
      canvas.SetPen(*style.boxOutline, 1);
      canvas.SetNullBrush();
      canvas.Rectangle(box);
    }
    const std::string& value = form.GetValue(i);
    if (style.skipEmpty && value.empty()) continue;
    const bool cut = fonts.Select(canvas, row, value, box);
    // With showCut, a text that fits gets kNoClip; a cut text, or any text without showCut, is
    // clipped to its box, since 0 adds no flag.
    const unsigned clip = style.showCut && !cut ? platform::dt::kNoClip : 0u;
    if (IsDigitBoxKey(row.key))
      DrawDigitBoxes(canvas, box, value, row.align, clip);
    else
      DrawFieldText(canvas, box, value, row.align, clip);
    // The red outline comes after the text so it lies on top of it; Save and Restore keep its pen
    // from reaching the next rows.
    if (style.showCut && cut) {
      canvas.Save();
      canvas.SetPen(kCutOutline, std::max(1, box.Height() / 12));
      canvas.SetNullBrush();
      canvas.Rectangle(box);
      canvas.Restore();
    }
  }
}

}  // namespace output
