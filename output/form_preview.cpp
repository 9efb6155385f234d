#include "output/form_preview.h"

#include "output/form_drawing.h"
#include "output/layout_drawing.h"
#include "platform/picture.h"

namespace output {

FormPreview::FormPreview() = default;
FormPreview::~FormPreview() = default;

void FormPreview::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  rendered_ = false;
}

void FormPreview::RenderBackground(const platform::Canvas& compatible) {
  rendered_ = true;
  ++renderCount_;
  platform::Picture picture;
  pictureMissing_ = !picture.Load(backgroundPath_);

  QImage buffer(std::max(clientWidth_, 1), std::max(clientHeight_, 1), QImage::Format_ARGB32_Premultiplied);
  // Same resolution as the window, so fonts drawn into it would come out alike.
  buffer.setDotsPerMeterX(static_cast<int>(compatible.DpiX() / 0.0254 + 0.5));
  buffer.setDotsPerMeterY(static_cast<int>(compatible.DpiY() / 0.0254 + 0.5));
  {
    platform::Canvas mem(buffer);
    mem.SetPen(fillColor_, 1);
    mem.SetBrush(fillColor_);
    mem.Rectangle(platform::Rect{0, 0, buffer.width(), buffer.height()});

    // Without its picture the form is a white A4 page (300 dpi), so the fields keep their places
    // and no other form's picture stays under them.
    pictureWidth_ = pictureMissing_ ? kBlankPageWidth : picture.GetWidth();
    pictureHeight_ = pictureMissing_ ? kBlankPageHeight : picture.GetHeight();
    if (pictureWidth_ != 0 && pictureHeight_ != 0) {
      const double hx = static_cast<double>(clientWidth_) / pictureWidth_;
      const double hy = static_cast<double>(clientHeight_) / pictureHeight_;
      scale_ = std::min({hx, hy, 1.0});
      const int w = static_cast<int>(pictureWidth_ * scale_);
      const int h = static_cast<int>(pictureHeight_ * scale_);
      pictureLeft_ = std::max((clientWidth_ - w) / 2, 0);
      pictureTop_ = std::max((clientHeight_ - h) / 2, 0);
      const platform::Rect page{pictureLeft_, pictureTop_, pictureLeft_ + w, pictureTop_ + h};
      if (pictureMissing_) {
        mem.SetPen(platform::Rgb(160, 160, 160), 1);
        mem.SetBrush(platform::Rgb(255, 255, 255));
        mem.Rectangle(page);
      } else {
        mem.DrawPicture(picture, page);
      }
    }
  }
  buffer_ = std::move(buffer);
}

void FormPreview::PaintBackground(platform::Canvas& canvas) {
  if (!rendered_) RenderBackground(canvas);
  canvas.DrawImage(buffer_, 0, 0);
}

void FormPreview::DrawItem(platform::Canvas& canvas) {
  if (!rendered_) RenderBackground(canvas);
  if (!form_) return;
  // The paper's print sizes at the picture's scale: millimetres of the page in control pixels.
  const double dotsPerInch = scale_ > 0.0 ? pictureWidth_ * scale_ / 210.0 * 25.4 : 25.4;
  if (fontsDpi_ != dotsPerInch) {
    fonts_ = CreatePrintFontsAt(dotsPerInch);
    fontsDpi_ = dotsPerInch;
  }
  if (!fitter_) fitter_ = std::make_unique<TextFitter>();
  FittedFonts fonts(*fitter_, fonts_, *form_);
  LayoutStyle style;
  style.skipEmpty = true;
  style.showCut = true;
  // Without the picture, the boxes it would have shown.
  if (pictureMissing_) style.boxOutline = platform::Rgb(160, 160, 160);
  canvas.Save();
  DrawLayout(
      canvas, *form_, [this](const LayoutRow& r) { return MapToPreview(r.left, r.top, r.right, r.bottom); }, fonts,
      style);
  canvas.Restore();
}

platform::Rect FormPreview::MapToPreview(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  if (scale_ <= 0.0) return platform::Rect{left, top, right, bottom};
  const double sx = pictureWidth_ * scale_;
  const double sy = pictureHeight_ * scale_;
  // Formed as a negative product and subtracted, which truncates the same way toward zero.
  auto mx = [&](int32_t x) { return pictureLeft_ - static_cast<int>(sx * x * (-1.0 / 210)); };
  auto my = [&](int32_t y) { return pictureTop_ - static_cast<int>(sy * y * (-1.0 / 297)); };
  return platform::Rect{mx(left), my(top), mx(right), my(bottom)};
}

int FormPreview::A4WidthForHeight(int height) {
  if (height == 0) return 0;
  return static_cast<int>(210.0 / (297.0 / height));
}

int FormPreview::A4HeightForWidth(int width) { return static_cast<int>(297.0 * width / 210.0); }

}  // namespace output
