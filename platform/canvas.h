#pragma once
// The drawing surface of the program: the device-context operations the drawing code needs,
// over a QPainter on a widget, an image, a PDF writer or a printer. Coordinates are device
// pixels (1 logical unit = 1 device unit), text is code page 1252.

#include <QFont>
#include <QImage>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

class QPainter;
class QPaintDevice;

namespace platform {

class Canvas;
class Picture;

// Flags of Canvas::DrawText; the values are those the layout tables store for the alignment
// (0 left, 1 centre), so a table's value combines with the others unchanged.
namespace dt {
inline constexpr unsigned kLeft = 0x0;
inline constexpr unsigned kTop = 0x0;
inline constexpr unsigned kCenter = 0x1;
inline constexpr unsigned kRight = 0x2;
inline constexpr unsigned kVCenter = 0x4;  // only with kSingleLine
inline constexpr unsigned kBottom = 0x8;   // only with kSingleLine
inline constexpr unsigned kWordBreak = 0x10;
inline constexpr unsigned kSingleLine = 0x20;
inline constexpr unsigned kNoClip = 0x100;
inline constexpr unsigned kCalcRect = 0x400;         // measure only: the rectangle gets the text's extent
inline constexpr unsigned kNoPrefix = 0x800;         // '&' drawn as it stands instead of underlining
inline constexpr unsigned kBreakAnywhere = 0x10000;  // with kWordBreak: a word wider than the line breaks too
}  // namespace dt

constexpr int kFontWeightNormal = 400;
constexpr int kFontWeightBold = 700;

class Font {
 public:
  Font() = default;
  // A font whose em height is the point size at the canvas's vertical resolution:
  // tenthsOfPoint * dpiY / 720, rounded to the nearest pixel.
  static Font CreatePointFont(int tenthsOfPoint, std::string_view face, const Canvas& canvas);
  // A font whose em height is the given number of pixels.
  static Font CreatePixelFont(int pixelHeight, std::string_view face, int weight = kFontWeightNormal);

  Font WithWeight(int weight) const;  // 100..900, 700 is bold
  Font WithItalic(bool italic) const;
  // Letters narrowed (below 100) or widened to the percent of their width; the height stays.
  Font WithStretch(int percent) const;
  Font WithUnderline(bool underline) const;

  bool IsNull() const { return null_; }
  int PixelHeight() const { return font_.pixelSize(); }
  int Weight() const { return static_cast<int>(font_.weight()); }
  const QFont& GetQFont() const { return font_; }

 private:
  QFont font_;
  bool null_ = true;
};

enum class BkMode { kTransparent, kOpaque };

class Canvas {
 public:
  // Borrows a painter that is active on its device.
  explicit Canvas(QPainter& painter);
  // Paints on the device with a painter of its own, ended with the canvas.
  explicit Canvas(QPaintDevice& device);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Pixels per inch of the device.
  int DpiX() const;
  int DpiY() const;

  // State stack of font, colours, pen, brush and clipping.
  void Save();
  void Restore();

  void SetFont(const Font& font);
  const Font& GetFont() const { return state_.font; }
  void SetTextColor(ColorRef color) { state_.textColor = color; }
  void SetBkMode(BkMode mode) { state_.bkMode = mode; }
  void SetBkColor(ColorRef color) { state_.bkColor = color; }

  // Solid pen of the given width in pixels; width 0 counts as 1.
  void SetPen(ColorRef color, int width = 1);
  void SetNullPen();
  void SetBrush(ColorRef color);
  void SetNullBrush();
  // The stock black pen and black brush.
  void SelectBlackPenAndBrush();

  // Width and height (ascent + descent) of the text drawn on one line in the current font.
  Size GetTextExtent(std::string_view text) const;
  // Draws the text into the rectangle with the dt:: flags and returns the height of the text.
  // With dt::kCalcRect nothing is drawn and the rectangle becomes the text's extent.
  int DrawText(std::string_view text, Rect& rect, unsigned flags);

  // Border in the pen (inside the rectangle), inside in the brush; right and bottom exclusive.
  void Rectangle(const Rect& rect);
  void FillRect(const Rect& rect, ColorRef color);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // The whole picture stretched into the rectangle, without smoothing.
  void DrawPicture(const Picture& picture, const Rect& dest);
  void DrawImage(const QImage& image, int x, int y);

  QPainter& Painter() { return *painter_; }

 private:
  struct State {
    Font font;
    ColorRef textColor = 0;
    ColorRef bkColor = Rgb(255, 255, 255);
    BkMode bkMode = BkMode::kOpaque;
    bool hasPen = true;
    ColorRef penColor = 0;
    int penWidth = 1;
    bool hasBrush = true;
    ColorRef brushColor = Rgb(255, 255, 255);
    int curX = 0;
    int curY = 0;
  };

  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_;
  State state_;
  std::vector<State> saved_;
};

}  // namespace platform
