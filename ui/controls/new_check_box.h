#pragma once
// A check box drawn from the check-mark pictures of the skin. A click toggles it and posts the
// control number to the parent as a command, as a menu command would arrive.

#include <QImage>
#include <vector>

#include "platform/geometry.h"
#include "platform/widgets/owner_draw_button.h"

namespace ui {

class CNewCheckBox : public platform::OwnerDrawButton {
 public:
  explicit CNewCheckBox(QWidget* parent = nullptr, int controlId = 0);

  int GetCheck() const { return checked_; }
  void SetCheck(int checked) {
    checked_ = checked ? 1 : 0;
    update();
  }
  void SetTextColor(platform::ColorRef c) {
    textColor_ = c;
    update();
  }
  // Pictures taken from the bitmap; empty until the first drawing with a bitmap set.
  int GetImageCount() const { return static_cast<int>(images_.size()); }

 protected:
  void DrawItem(platform::Canvas& canvas, const platform::DrawItemState& state) override;
  bool OnReflectedClick() override;
  void OnDestroy() override { images_.clear(); }

 private:
  void ReportMissingBitmap();

  std::vector<QImage> images_;
  platform::ColorRef textColor_ = platform::Rgb(0, 0, 0);
  int checked_ = 0;
  bool reportPending_ = false;
};

}  // namespace ui
