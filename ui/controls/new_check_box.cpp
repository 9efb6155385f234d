/*
 * Draws a check box from a bitmap strip named by the skin. The strip is cut into 13-pixel-wide
 * pictures on the first draw, and picture checked_ (0 or 1) is drawn at the top-left with the
 * caption 20 pixels to its right. A click reflected back to the control toggles the state,
 * repaints at once and posts the control id to the parent. Without a bitmap id, nothing is drawn
 * and a message box is scheduled instead.
 */
#include "ui/controls/new_check_box.h"

#include <QPointer>
#include <QTimer>

#include "platform/canvas.h"
#include "platform/widgets/command_event.h"
#include "platform/widgets/message_box.h"
#include "res/resources.h"
#include "ui/controls/new_button_ctrl.h"
#include "ui/skin_settings.h"

namespace ui {
namespace {

constexpr int kImageWidth = 13;
constexpr QRgb kMaskColor = 0xFFFF00FF;  // (255, 0, 255)

}  // namespace

CNewCheckBox::CNewCheckBox(QWidget* parent, int controlId) : OwnerDrawButton(parent, controlId) {}

void CNewCheckBox::DrawItem(platform::Canvas& canvas, const platform::DrawItemState&) {
  using namespace platform;
  const int bitmapId = GetSkinSettings().checkMarkBitmapId;
  if (bitmapId == 0) {
    ReportMissingBitmap();
    return;
  }
  // The pictures are cut once and kept until OnDestroy clears them. A trailing part narrower than
  // 13 pixels is dropped, and pixels of the mask colour become fully transparent.
  if (images_.empty()) {
    const QImage strip = res::LoadBitmap(bitmapId).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x + kImageWidth <= strip.width(); x += kImageWidth) {
      QImage image = strip.copy(x, 0, kImageWidth, strip.height());
      for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px)
          if (image.pixel(px, py) == kMaskColor) image.setPixel(px, py, qRgba(0, 0, 0, 0));
      images_.push_back(image);
    }
  }
  canvas.Save();
  // With fewer pictures than checked_ + 1, no picture is drawn, though the text still is.
  if (checked_ < static_cast<int>(images_.size())) canvas.DrawImage(images_[checked_], 0, 0);
  Rect rect = GetClientRect();
  // Both edges move, so the text box keeps its width and reaches past the control's right edge.
  rect.left += 20;
  rect.right += 20;
  canvas.SetFont(WidgetFont(*this));
  canvas.SetBkMode(BkMode::kTransparent);
  canvas.SetTextColor(textColor_);
  canvas.DrawText(GetWindowText(), rect, dt::kSingleLine | dt::kNoPrefix);
  canvas.Restore();
}

// A modal box from inside a paint would paint again beneath it and stack boxes; it is shown
// once the drawing is over, and not again while one is waiting.
void CNewCheckBox::ReportMissingBitmap() {
  if (reportPending_) return;
  reportPending_ = true;
  QPointer<CNewCheckBox> self(this);
  // The weak pointer lets the callback skip clearing the flag when the control is gone before the
  // box closes.
  QTimer::singleShot(0, this, [self] {
    platform::MessageBox("CNewCheckCtrl::DrawItem() - IDB_CHECKED not set", platform::mb::kOk);
    if (self) self->reportPending_ = false;
  });
}

bool CNewCheckBox::OnReflectedClick() {
  checked_ = 1 - checked_;
  // A repaint, unlike update, draws the new state at once, before the posted command reaches the
  // parent.
  repaint();
  platform::PostCommand(parentWidget(), GetControlId());
  return true;
}

}  // namespace ui
