#pragma once
// The preview control of the main form window: the picture of the selected paper form, scaled
// into the control and centred, with the texts of the form it holds drawn over it. It also
// prints that form onto the paper form in the printer. The drawing itself is output::FormPreview.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "form/composed_form.h"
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
  // The form shown (and printed) from now on; its offsets are used only on paper.
  void SetForm(ComposedForm form) { preview_.SetForm(std::move(form)); }
  // Null until a form was set.
  const ComposedForm* GetForm() const { return preview_.GetForm(); }
  void SetFillColor(platform::ColorRef color) { preview_.SetFillColor(color); }

  // Redraws the whole control now.
  void Refresh();
  // Makes the control as wide as an A4 page is for its height; position unchanged.
  void FitToA4();
  // Prints the form onto one page. False when there is no form, the printer choice was
  // cancelled, or the print failed; only in the last case `failure` gets the German reason.
  // `accept` as for output::PrintFormJob: asked with the chosen printer's printable area.
  bool PrintForm(std::string* failure = nullptr, output::AcceptedJob* accepted = nullptr,
                 const std::function<bool(const output::PrintableArea&)>& accept = {});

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
