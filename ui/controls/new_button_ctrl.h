#pragma once
// A flat push button in the colours of its dialog family; pressed, its text moves down right. A
// skinned dialog puts it in place of a push button captioned "<button>" (bg_dlg.cpp), which none
// of the program's templates has today.

#include "platform/geometry.h"
#include "platform/widgets/owner_draw_button.h"

namespace ui {

class CNewButtonCtrl : public platform::OwnerDrawButton {
 public:
  explicit CNewButtonCtrl(QWidget* parent = nullptr, int controlId = 0);

  void SetFaceColor(platform::ColorRef c) {
    face_ = c;
    update();
  }
  void SetTextColor(platform::ColorRef c) {
    text_ = c;
    update();
  }
  void SetDisabledTextColor(platform::ColorRef c) {
    disabledText_ = c;
    update();
  }

 protected:
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) override;

 private:
  platform::ColorRef face_ = platform::Rgb(255, 255, 255);
  platform::ColorRef text_ = platform::Rgb(0, 0, 0);
  platform::ColorRef disabledText_ = platform::Rgb(192, 192, 192);
};

// The control's own widget font as a canvas font.
platform::Font WidgetFont(const QWidget& widget);

}  // namespace ui
