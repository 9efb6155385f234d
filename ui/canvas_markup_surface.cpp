/*
 * Carries out the markup layout's drawing calls on a platform::Canvas. Fonts are created on
 * request and kept in a map under handles counting up from 1, so 0 can stand for no font;
 * SelectFont falls back to a default font for a handle it does not know. SaveState and
 * RestoreState keep a stack of the current font handle and colour in step with the canvas's own
 * save and restore, so the two must come in pairs.
 */
#include "ui/canvas_markup_surface.h"

#include "res/resources.h"

namespace ui {

CanvasMarkupSurface::CanvasMarkupSurface(platform::Canvas& canvas, const std::vector<QImage>* imageList,
                                         const QImage* headerBitmap)
    : canvas_(canvas), imageList_(imageList), headerBitmap_(headerBitmap) {}

void CanvasMarkupSurface::SaveState() {
  // Pushed together with the canvas save, so RestoreState can bring back the handle and colour
  // that SelectFont and SetTextColor report as the previous ones.
  saved_.push_back({font_, color_});
  canvas_.Save();
}

void CanvasMarkupSurface::RestoreState() {
  // A restore without a matching save is ignored, and then the canvas is not restored either.
  if (saved_.empty()) return;
  font_ = saved_.back().font;
  color_ = saved_.back().color;
  saved_.pop_back();
  canvas_.Restore();
}

MarkupFont CanvasMarkupSurface::CreateFont(std::string_view face, int points) {
  // The size is passed multiplied by ten, so 12 points becomes 120.
  fonts_[nextFont_] = platform::Font::CreatePointFont(points * 10, face, canvas_);
  return nextFont_++;
}

MarkupFont CanvasMarkupSurface::DeriveFont(MarkupFont font, int weight, bool underline) {
  auto it = fonts_.find(font);
  // An unknown handle gives 0, which SelectFont turns into the default font.
  if (it == fonts_.end()) return 0;
  fonts_[nextFont_] = it->second.WithWeight(weight).WithUnderline(underline);
  return nextFont_++;
}

// Handles are never reused, because nextFont_ only counts up.
void CanvasMarkupSurface::ReleaseFont(MarkupFont font) { fonts_.erase(font); }

MarkupFont CanvasMarkupSurface::SelectFont(MarkupFont font) {
  MarkupFont previous = font_;
  auto it = fonts_.find(font);
  // A released or unknown handle selects a default font but is still recorded as the current one.
  canvas_.SetFont(it != fonts_.end() ? it->second : platform::Font());
  font_ = font;
  return previous;
}

MarkupSize CanvasMarkupSurface::MeasureText(std::string_view text) {
  platform::Size s = canvas_.GetTextExtent(text);
  return {s.cx, s.cy};
}

MarkupColor CanvasMarkupSurface::SetTextColor(MarkupColor color) {
  MarkupColor previous = color_;
  color_ = color;
  canvas_.SetTextColor(color);
  return previous;
}

void CanvasMarkupSurface::SetTransparentBackground() { canvas_.SetBkMode(platform::BkMode::kTransparent); }

void CanvasMarkupSurface::FillRect(const MarkupRect& rect, MarkupColor fill, bool outline) {
  canvas_.SetBrush(fill);
  if (outline) {
    // With a one-pixel pen in the fill colour the outline covers the full rectangle, right and
    // bottom edges included.
    canvas_.SetPen(fill, 1);
    canvas_.Rectangle({rect.left, rect.top, rect.right, rect.bottom});
  } else {
    // Without a pen a rectangle covers one pixel less to the right and at the bottom.
    canvas_.SetNullPen();
    canvas_.Rectangle({rect.left, rect.top, rect.right - 1, rect.bottom - 1});
  }
}

void CanvasMarkupSurface::DrawLine(int32_t x1, int32_t y, int32_t x2) {
  // Always a black line, one pixel wide and horizontal, from x1 to x2 on row y.
  canvas_.SetPen(platform::Rgb(0, 0, 0), 1);
  canvas_.MoveTo(x1, y);
  canvas_.LineTo(x2, y);
}

void CanvasMarkupSurface::DrawText(std::string_view text, const MarkupRect& rect, bool alignRight) {
  platform::Rect r{rect.left, rect.top, rect.right, rect.bottom};
  // Left-aligned unless alignRight is set; the text stays on one line.
  unsigned flags = platform::dt::kSingleLine | platform::dt::kNoPrefix;
  if (alignRight) flags |= platform::dt::kRight;
  canvas_.DrawText(text, r, flags);
}

void CanvasMarkupSurface::DrawImageListImage(int index, int32_t x, int32_t y) {
  // A missing list or an index outside it draws nothing.
  if (!imageList_ || index < 0 || index >= static_cast<int>(imageList_->size())) return;
  canvas_.DrawImage((*imageList_)[static_cast<size_t>(index)], x, y);
}

void CanvasMarkupSurface::DrawResourceBitmap(int id, int32_t x, int32_t y) {
  // The bitmap is loaded again on every call; if it fails to load, nothing is drawn.
  QImage bitmap = res::LoadBitmap(id);
  if (!bitmap.isNull()) canvas_.DrawImage(bitmap, x, y);
}

void CanvasMarkupSurface::DrawHeaderBitmap(int32_t x, int32_t y) {
  if (headerBitmap_ && !headerBitmap_->isNull()) canvas_.DrawImage(*headerBitmap_, x, y);
}

}  // namespace ui
