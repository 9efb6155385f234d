#include "output/form_preview.h"

#include "output/form_drawing.h"
#include "platform/picture.h"
#include "text/cp1252.h"

namespace output {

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
  canvas.Save();
  const platform::Font font = platform::Font::CreatePointFont(kPreviewFontTenths, kPreviewFontFace, canvas);
  if (layout_) {
    canvas.SetBkMode(platform::BkMode::kTransparent);
    canvas.SetTextColor(platform::Rgb(0, 0, 0));
    canvas.SetFont(font);
    for (int32_t i = 0; i < layout_->GetCount(); ++i) {
      const LayoutRow& row = layout_->GetRow(i);
      if (!RowIsDrawn(row, mode_)) continue;
      const platform::Rect rect = MapToPreview(row.left, row.top, row.right, row.bottom);
      if (text::EqualsNoCase(row.key, kBlackRectKey)) {
        canvas.SelectBlackPenAndBrush();
        canvas.Rectangle(rect);
        continue;
      }
      if (pictureMissing_) {
        // The boxes the picture would have shown.
        canvas.SetPen(platform::Rgb(160, 160, 160), 1);
        canvas.SetNullBrush();
        canvas.Rectangle(rect);
      }
      const std::string value = layout_->GetValue(i);
      if (value.empty()) continue;
      if (IsDigitBoxKey(row.key))
        DrawDigitBoxes(canvas, rect, value, row.align);
      else
        DrawFieldText(canvas, rect, value, row.align);
    }
  }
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
