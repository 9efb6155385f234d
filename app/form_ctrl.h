#pragma once
// The preview control of the main form window: the picture of the selected paper form, scaled
// into the control and centred, with the current text of every field box drawn over it. It also
// prints its layout onto the paper form in the printer. The drawing itself is output::FormPreview.

#include <cstdint>
#include <string>

#include "form/layout.h"
#include "output/form_drawing.h"
#include "output/form_preview.h"
#include "platform/canvas.h"
#include "platform/widgets/owner_draw_button.h"

namespace app {

// Control number of the preview in the main form window.
inline constexpr int kFormCtrlId = 1001;

class CFormCtrl : public platform::OwnerDrawButton {
 public:
  explicit CFormCtrl(QWidget* parent = nullptr, int controlId = kFormCtrlId);

  void SetBackground(const std::string& path);
  void SetLayout(FormLayout* layout);
  FormLayout* GetLayout() const { return preview_.GetLayout(); }
  void SetMode(int32_t mode) { preview_.SetMode(mode); }
  int32_t GetMode() const { return preview_.GetMode(); }
  void SetFillColor(platform::ColorRef color) { preview_.SetFillColor(color); }
  // Print shift in millimetres (from "JUSTIFY_X" / "JUSTIFY_Y"); used only on paper.
  void SetOffsets(int32_t offsetX, int32_t offsetY) { preview_.SetOffsets(offsetX, offsetY); }
  int32_t GetOffsetX() const { return preview_.GetOffsetX(); }
  int32_t GetOffsetY() const { return preview_.GetOffsetY(); }

  // Redraws the whole control now.
  void Refresh();
  // Makes the control as wide as an A4 page is for its height; position unchanged.
  void FitToA4();
  // Prints the layout onto one page. False when there is no layout, the printer choice was
  // cancelled, or the print failed; only in the last case `failure` gets the German reason.
  bool PrintForm(std::string* failure = nullptr);

  platform::Rect MapToPreview(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    return preview_.MapToPreview(left, top, right, bottom);
  }
  static void DrawFieldText(platform::Canvas& canvas, const platform::Rect& box, const std::string& text,
                            int32_t align) {
    output::DrawFieldText(canvas, box, text, align);
  }
  static void DrawDigitBoxes(platform::Canvas& canvas, const platform::Rect& box, const std::string& text,
                             int32_t align) {
    output::DrawDigitBoxes(canvas, box, text, align);
  }

  // The owner drawing: texts over the background, which OnEraseBkgnd has painted.
  void DrawItem(platform::Canvas& canvas) { preview_.DrawItem(canvas); }
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState&) override { DrawItem(canvas); }
  void OnEraseBkgnd(platform::Canvas& canvas) { preview_.PaintBackground(canvas); }

  const output::FormPreview& GetPreview() const { return preview_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  output::FormPreview preview_;
};

}  // namespace app
