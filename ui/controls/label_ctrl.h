#pragma once
// A label drawn on its own background. The caption may start with "<b>" (bold) and then
// "<c>" or "<r>" (centred, right-aligned), in exactly this order and letter case.

#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/widgets/owner_draw_button.h"

namespace ui {

struct LabelCaption {
  bool bold = false;
  unsigned align = 0;  // platform::dt::kLeft, kCenter or kRight
  std::string text;
};
LabelCaption ParseLabelCaption(std::string_view caption);

class CLabelCtrl : public platform::OwnerDrawButton {
 public:
  explicit CLabelCtrl(QWidget* parent = nullptr, int controlId = 0);

  void SetBackgroundColor(platform::ColorRef c) {
    background_ = c;
    update();
  }
  void SetTextColor(platform::ColorRef c) {
    textColor_ = c;
    update();
  }
  platform::ColorRef GetBackgroundColor() const { return background_; }
  platform::ColorRef GetTextColor() const { return textColor_; }

 protected:
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) override;

 private:
  platform::ColorRef background_ = platform::Rgb(255, 255, 192);
  platform::ColorRef textColor_ = platform::Rgb(0, 0, 0);
};

}  // namespace ui
