#pragma once
// The markup layout drawing on a platform::Canvas, with the pictures of its markup view.

#include <QImage>
#include <map>
#include <vector>

#include "platform/canvas.h"
#include "ui/markup.h"

namespace ui {

class CanvasMarkupSurface : public MarkupSurface {
 public:
  // The image list and header bitmap are the view's; either may be null.
  CanvasMarkupSurface(platform::Canvas& canvas, const std::vector<QImage>* imageList, const QImage* headerBitmap);

  void SaveState() override;
  void RestoreState() override;
  MarkupFont CreateFont(std::string_view face, int points) override;
  MarkupFont DeriveFont(MarkupFont font, int weight, bool underline) override;
  void ReleaseFont(MarkupFont font) override;
  MarkupFont SelectFont(MarkupFont font) override;
  MarkupSize MeasureText(std::string_view text) override;
  MarkupColor SetTextColor(MarkupColor color) override;
  void SetTransparentBackground() override;
  void FillRect(const MarkupRect& rect, MarkupColor fill, bool outline) override;
  void DrawLine(int32_t x1, int32_t y, int32_t x2) override;
  void DrawText(std::string_view text, const MarkupRect& rect, bool alignRight) override;
  void DrawImageListImage(int index, int32_t x, int32_t y) override;
  void DrawResourceBitmap(int id, int32_t x, int32_t y) override;
  void DrawHeaderBitmap(int32_t x, int32_t y) override;

 private:
  struct State {
    MarkupFont font;
    MarkupColor color;
  };
  platform::Canvas& canvas_;
  const std::vector<QImage>* imageList_;
  const QImage* headerBitmap_;
  std::map<MarkupFont, platform::Font> fonts_;
  MarkupFont nextFont_ = 1;
  MarkupFont font_ = 0;
  MarkupColor color_ = 0;  // a fresh surface draws black
  std::vector<State> saved_;
};

}  // namespace ui
