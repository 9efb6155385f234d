/*
 * Draws a text label on its own filled background in an owner-drawn button. ParseLabelCaption
 * strips the leading markup from the window text, and DrawItem draws what remains in 8 pt, bold
 * when the caption asks for it.
 */
#include "ui/controls/label_ctrl.h"

#include "platform/canvas.h"

namespace ui {

LabelCaption ParseLabelCaption(std::string_view caption) {
  LabelCaption c;
  // Markup is read only in this order: "<c><b>x" is centred and keeps "<b>x" as its text, and
  // `align` stays 0 without "<c>" or "<r>".
  if (caption.starts_with("<b>")) {
    c.bold = true;
    caption.remove_prefix(3);
  }
  if (caption.starts_with("<c>")) {
    c.align = platform::dt::kCenter;
    caption.remove_prefix(3);
  } else if (caption.starts_with("<r>")) {
    c.align = platform::dt::kRight;
    caption.remove_prefix(3);
  }
  c.text = std::string(caption);
  return c;
}

CLabelCtrl::CLabelCtrl(QWidget* parent, int controlId) : OwnerDrawButton(parent, controlId) {
  setFocusPolicy(Qt::NoFocus);
}

void CLabelCtrl::DrawItem(platform::Canvas& canvas, const platform::DrawItemState&) {
  using namespace platform;
  Rect rect = GetClientRect();
  canvas.Save();
  canvas.SetPen(background_);
  canvas.SetBrush(background_);
  canvas.Rectangle(rect);

  const Font normal = Font::CreatePointFont(80, "MS Sans Serif", canvas);
  const LabelCaption caption = ParseLabelCaption(GetWindowText());
  canvas.SetFont(caption.bold ? normal.WithWeight(kFontWeightBold) : normal);

  const Size zero = canvas.GetTextExtent("0");
  // The insets come from the extent of "0": a quarter of its width at the sides and an eighth of
  // its height at top and bottom.
  rect.left += zero.cx / 4;
  rect.right -= zero.cx / 4;
  rect.top += zero.cy / 8;
  rect.bottom -= zero.cy / 8;

  canvas.SetBkMode(BkMode::kTransparent);
  canvas.SetTextColor(textColor_);
  const Size extent = canvas.GetTextExtent(caption.text);
  if (extent.cx > rect.Width()) {
    // Too wide: from the top-left corner, without alignment; a label with room for more lines
    // breaks the text (a long path too) rather than cutting it at its right edge.
    const bool roomForLines = rect.Height() >= 2 * extent.cy;
    // Breaking is allowed only when two lines of the text's height fit the inset rectangle.
    canvas.DrawText(caption.text, rect, dt::kNoPrefix | (roomForLines ? dt::kWordBreak | dt::kBreakAnywhere : 0u));
  } else {
    canvas.DrawText(caption.text, rect, dt::kNoPrefix | dt::kSingleLine | dt::kVCenter | caption.align);
  }
  canvas.Restore();
}

}  // namespace ui
