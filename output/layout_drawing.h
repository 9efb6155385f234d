#pragma once
// The one loop over a form's rows, for every place a form is drawn: the preview, the printed
// and PDF page, the PNG and the calibration sheet. They differ only in the canvas, the mapping of
// millimetres onto it, how a text gets its font and whether rows show their texts or their outlines.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "form/composed_form.h"
#include "platform/canvas.h"

namespace output {

// The outline of a box whose text will be cut on paper.
inline constexpr platform::ColorRef kCutOutline = platform::Rgb(220, 0, 0);

// Where a row's box lands on the canvas.
using BoxMapping = std::function<platform::Rect(const LayoutRow& row)>;

// Chooses the font for a row's text just before it is drawn; true when the text will be cut.
class TextFonts {
 public:
  virtual ~TextFonts() = default;
  virtual bool Select(platform::Canvas& canvas, const LayoutRow& row, const std::string& text,
                      const platform::Rect& box) = 0;
};

struct LayoutStyle {
  enum class Rows {
    kTexts,     // black boxes filled, texts in their boxes
    kOutlines,  // every row's box outlined in the current pen, its label in the top-left corner
  };
  Rows rows = Rows::kTexts;
  bool skipEmpty = false;  // kTexts: an empty text is not drawn at all
  // kTexts: a text that fits is drawn unclipped, since the fit was judged at print resolution and
  // a coarser device may round it a pixel wider; a cut one is clipped as paper clips it and its
  // box is outlined in red.
  bool showCut = false;
  // kTexts: every text box outlined in this colour before its text.
  std::optional<platform::ColorRef> boxOutline;
  int labelInsetX = 0;  // kOutlines: distance of the label from the box's left edge
  int labelInsetY = 0;  // kOutlines: and from its top edge
  // kOutlines: the label of a box (code page 1252); without it, the row's key.
  std::function<std::string(const LayoutRow& row)> labelOf;
  // kOutlines: boxes outlined in kCutOutline instead of the current pen.
  std::function<bool(const LayoutRow& row)> markOf;
};

// Draws the rows in table order, texts black on a transparent background; with kTexts, rows of
// another mode than the form's are left out. Font, pen and brush stay as the last row left them:
// the caller saves and restores the canvas around it.
void DrawLayout(platform::Canvas& canvas, const ComposedForm& form, const BoxMapping& map, TextFonts& fonts,
                const LayoutStyle& style);

}  // namespace output
