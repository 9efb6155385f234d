/*
 * RecordingSurface is the test double the markup tests lay out against: it implements
 * MarkupSurface with fixed font metrics and appends each draw call to a public vector. Fonts live
 * in a map under increasing handles, and liveFonts counts the ones not yet released. SaveState and
 * RestoreState push and pop font, colour and transparency, so saveDepth shows whether a pass left
 * the stack balanced. DrawText copies the current colour, font description and transparency into
 * each DrawnText, which is how the tests read the style of every drawn token.
 */
#pragma once
// A markup surface with fixed metrics that records every drawing call.
// A character is points*3/4 pixels wide (one more in bold) and 2*points pixels high,
// so at 8 points: normal 6, bold 7, link 6 wide, 16 high; the heading (16 points) is 12 × 32.

#include "ui/markup.h"

#include <map>
#include <string>
#include <vector>

namespace ui::test {

struct FontDesc {
  std::string face;
  int points = 0;
  int weight = 400;
  bool underline = false;
  friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

struct DrawnText {
  std::string text;
  MarkupRect rect;
  bool alignRight = false;
  MarkupColor color = 0;
  FontDesc font;
  bool transparent = false;
};

struct Fill {
  MarkupRect rect;
  MarkupColor color = 0;
  bool outline = false;
};

struct Line {
  int32_t x1, y, x2;
  friend bool operator==(const Line&, const Line&) = default;
};

struct Picture {
  // The letter shows which of the three draw calls produced the entry.
  char what;  // 'i' image list, 'b' resource bitmap, 'h' header bitmap
  int id;
  int32_t x, y;
  friend bool operator==(const Picture&, const Picture&) = default;
};

class RecordingSurface : public MarkupSurface {
 public:
  std::vector<DrawnText> texts;
  std::vector<Fill> fills;
  std::vector<Line> lines;
  std::vector<Picture> pictures;
  int saveDepth = 0;
  int liveFonts = 0;

  static int CharWidth(const FontDesc& f) { return f.points * 3 / 4 + (f.weight >= 700 ? 1 : 0); }
  static int Height(const FontDesc& f) { return 2 * f.points; }

  void SaveState() override {
    saved_.push_back({font_, color_, transparent_});
    ++saveDepth;
  }
  void RestoreState() override {
    // Restoring with nothing saved changes nothing, saveDepth included.
    if (saved_.empty()) return;
    font_ = saved_.back().font;
    color_ = saved_.back().color;
    transparent_ = saved_.back().transparent;
    saved_.pop_back();
    --saveDepth;
  }
  MarkupFont CreateFont(std::string_view face, int points) override { return Add({std::string(face), points}); }
  MarkupFont DeriveFont(MarkupFont font, int weight, bool underline) override {
    // at() throws for a handle never created or already released, so the test fails instead of
    // inventing a font.
    FontDesc d = fonts_.at(font);
    d.weight = weight;
    d.underline = underline;
    return Add(d);
  }
  void ReleaseFont(MarkupFont font) override {
    // erase returns 0 for an unknown handle, so releasing twice or releasing handle 0 leaves
    // liveFonts unchanged.
    if (fonts_.erase(font)) --liveFonts;
  }
  MarkupFont SelectFont(MarkupFont font) override {
    MarkupFont previous = font_;
    font_ = font;
    return previous;
  }
  MarkupSize MeasureText(std::string_view text) override {
    // Measuring before any font is selected throws, because handle 0 never enters the map.
    const FontDesc& f = fonts_.at(font_);
    return {static_cast<int32_t>(text.size()) * CharWidth(f), Height(f)};
  }
  MarkupColor SetTextColor(MarkupColor color) override {
    MarkupColor previous = color_;
    color_ = color;
    return previous;
  }
  void SetTransparentBackground() override { transparent_ = true; }
  void FillRect(const MarkupRect& rect, MarkupColor fill, bool outline) override {
    fills.push_back({rect, fill, outline});
  }
  void DrawLine(int32_t x1, int32_t y, int32_t x2) override { lines.push_back({x1, y, x2}); }
  void DrawText(std::string_view text, const MarkupRect& rect, bool alignRight) override {
    // The recorded font is a copy of its description, so it stays valid after the font is
    // released.
    texts.push_back({std::string(text), rect, alignRight, color_, fonts_.at(font_), transparent_});
  }
  void DrawImageListImage(int index, int32_t x, int32_t y) override { pictures.push_back({'i', index, x, y}); }
  void DrawResourceBitmap(int id, int32_t x, int32_t y) override { pictures.push_back({'b', id, x, y}); }
  void DrawHeaderBitmap(int32_t x, int32_t y) override { pictures.push_back({'h', 0, x, y}); }

  MarkupFont CurrentFont() const { return font_; }
  MarkupColor CurrentColor() const { return color_; }

 private:
  struct State {
    MarkupFont font;
    MarkupColor color;
    bool transparent;
  };
  MarkupFont Add(FontDesc d) {
    fonts_[next_] = std::move(d);
    ++liveFonts;
    // Handles start at 1, so 0 keeps meaning that no font is selected.
    return next_++;
  }
  std::map<MarkupFont, FontDesc> fonts_;
  MarkupFont next_ = 1;
  MarkupFont font_ = 0;
  MarkupColor color_ = 0x123456;  // whatever the surface had before a pass
  bool transparent_ = false;
  std::vector<State> saved_;
};

}  // namespace ui::test
