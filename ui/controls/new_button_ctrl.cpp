/*
 * Draws a flat push button: a rectangle in the face colour with a black outline, and the window
 * text centred in the widget's own font. WidgetFont turns a widget's QFont into a canvas font by
 * pixel size, family and weight; the tab bar uses it as well.
 */
#include "ui/controls/new_button_ctrl.h"

#include <QFontInfo>
#include <QPalette>

#include "platform/canvas.h"
#include "platform/qt_text.h"

namespace ui {

platform::Font WidgetFont(const QWidget& widget) {
  const QFont f = widget.font();
  // QFontInfo reports the pixel size the font actually resolved to, so a font given in points
  // still yields pixels.
  return platform::Font::CreatePixelFont(QFontInfo(f).pixelSize(), platform::FromQString(f.family()), f.weight());
}

CNewButtonCtrl::CNewButtonCtrl(QWidget* parent, int controlId) : OwnerDrawButton(parent, controlId) {}

void CNewButtonCtrl::DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) {
  using namespace platform;
  Rect rect = GetClientRect();
  canvas.Save();
  canvas.SetPen(Rgb(0, 0, 0));
  canvas.SetBrush(face_);
  canvas.Rectangle(rect);

  // Pressed, the button draws a shadow in the palette's Dark colour along its top and left inner
  // edges, and the text area shifts two more pixels down and right. Released, the text area is
  // inset 1 pixel at top-left and 2 pixels at bottom-right.
  if (state.pressed) {
    rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    const QColor shadow = palette().color(QPalette::Active, QPalette::Dark);
    canvas.SetPen(Rgb(shadow.red(), shadow.green(), shadow.blue()));
    canvas.MoveTo(rect.right - 1, rect.top);
    canvas.LineTo(rect.left, rect.top);
    canvas.LineTo(rect.left, rect.bottom - 1);
    rect = {rect.left + 2, rect.top + 2, rect.right - 1, rect.bottom - 1};
  } else {
    rect = {rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2};
  }

  const std::string text = GetWindowText();
  if (!text.empty()) {
    canvas.SetFont(WidgetFont(*this));
    canvas.SetBkMode(BkMode::kTransparent);
    canvas.SetTextColor(state.disabled ? disabledText_ : text_);
    canvas.DrawText(text, rect, dt::kCenter | dt::kVCenter | dt::kSingleLine);
  }
  canvas.Restore();
}

}  // namespace ui
