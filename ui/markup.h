#pragma once
// The markup language of labels, summaries and messages: tokenizer, tag classifier and the
// layout pass. Standard C++ only; all drawing goes through MarkupSurface, so the pass runs
// against the real canvas as well as against a surface that only records the calls.
//
// Coordinates are device pixels of the surface. Text is code page 1252.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A colour as 0x00BBGGRR.
using MarkupColor = uint32_t;
constexpr MarkupColor MarkupRgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<MarkupColor>(r) | (static_cast<MarkupColor>(g) << 8) | (static_cast<MarkupColor>(b) << 16);
}

struct MarkupRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Left and top inclusive, right and bottom exclusive.
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const MarkupRect&, const MarkupRect&) = default;
};

struct MarkupSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

enum class LinkKind : int { None = 0, Web = 1, Mail = 2, Button = 3 };

struct LinkSlot {
  MarkupRect rect;
  LinkKind kind = LinkKind::None;
  std::string text;  // web address as written, or mail address without "mailto:"
};

inline constexpr int kLinkSlotCount = 20;
// Web and mail links only take slots below this; the mouse only looks at these slots.
inline constexpr int kTextLinkSlotCount = 10;

// Tag kinds: the position of the tag in the table.
enum MarkupTagKind : int {
  kTagUnknown = -1,
  kTagBr = 0,
  kTagStrong = 1,
  kTagStrongEnd = 2,
  kTagRed = 3,
  kTagRedEnd = 4,
  kTagHr = 5,
  kTagYellowLine = 6,
  kTagTab = 7,
  kTagImg = 8,
  kTagBmp = 9,
  kTagH1 = 10,
  kTagH1End = 11,
  kTagRTab = 12,
  kTagSmallHr = 13,
  kTagNewline = 14,
  kTagHBmp = 15,
  kTagButton = 16,
  kTagButtonEnd = 17,
  kTagLt = 18,  // a "<" shown as text
};

struct MarkupTag {
  int kind = kTagUnknown;
  int32_t number = 0;
  friend bool operator==(const MarkupTag&, const MarkupTag&) = default;
};

// Takes the next token off the front of `remaining`. An empty remaining text gives an empty
// token; a "<" without a closing ">" gives the text token "[Syntax Error]" and empties the rest.
std::string_view NextMarkupToken(std::string_view& remaining);

MarkupTag ClassifyMarkupTag(std::string_view tag);

// A text from outside (typed, from a file) put into markup: every "<" becomes "<lt>", so the text
// is shown as it stands and can start no tag.
std::string EscapeMarkup(std::string_view text);

// Fonts are handles owned by the surface; 0 is no font.
using MarkupFont = int;

class MarkupSurface {
 public:
  virtual ~MarkupSurface() = default;

  // Restore brings back font, colours and pens as they were at the matching save.
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
  // Points are converted with the surface's vertical resolution.
  virtual MarkupFont CreateFont(std::string_view face, int points) = 0;
  // The same description with another weight and underline.
  virtual MarkupFont DeriveFont(MarkupFont font, int weight, bool underline) = 0;
  virtual void ReleaseFont(MarkupFont font) = 0;
  // Returns the previously selected font.
  virtual MarkupFont SelectFont(MarkupFont font) = 0;
  virtual MarkupSize MeasureText(std::string_view text) = 0;
  // Returns the previous text colour.
  virtual MarkupColor SetTextColor(MarkupColor color) = 0;
  virtual void SetTransparentBackground() = 0;
  // With outline, a 1-pixel border of the fill colour; without, no pen at all.
  virtual void FillRect(const MarkupRect& rect, MarkupColor fill, bool outline) = 0;
  // 1-pixel black horizontal line from x1 up to (not including) x2.
  virtual void DrawLine(int32_t x1, int32_t y, int32_t x2) = 0;
  // One line at the top of the rectangle, clipped to it, no prefix processing.
  virtual void DrawText(std::string_view text, const MarkupRect& rect, bool alignRight) = 0;
  // Each draws nothing when there is nothing to draw.
  virtual void DrawImageListImage(int index, int32_t x, int32_t y) = 0;
  virtual void DrawResourceBitmap(int id, int32_t x, int32_t y) = 0;
  virtual void DrawHeaderBitmap(int32_t x, int32_t y) = 0;
};

// What the owning control hands to a pass and gets back from it.
struct MarkupControlState {
  MarkupColor backgroundColor = MarkupRgb(255, 255, 255);
  int imageWidth = 16;
  std::array<LinkSlot, kLinkSlotCount> links;
  int32_t pageStep = 10;  // set to the base line height by every pass
};

inline constexpr MarkupColor kMarkupBlack = MarkupRgb(0, 0, 0);
inline constexpr MarkupColor kMarkupRed = MarkupRgb(224, 0, 0);
inline constexpr MarkupColor kMarkupLinkBlue = MarkupRgb(0, 0, 255);
inline constexpr MarkupColor kMarkupYellowBand = MarkupRgb(255, 255, 192);
inline constexpr char kMarkupFontFace[] = "Ms Sans Serif";
inline constexpr int kMarkupHeadingPoints = 16;

// One layout pass over `rect`. Returns the bottom of the last line in surface coordinates.
// With measureOnly the background is not filled; everything else, links included, happens.
int32_t LayoutMarkup(MarkupSurface& surface, const MarkupRect& rect, std::string_view text, bool measureOnly,
                     int points, MarkupControlState& control);

// Recipients of a mail link: each ";" closes one recipient (an empty one too); the text after
// the last ";" counts only when it is not empty; at most 20.
std::vector<std::string> SplitMailRecipients(std::string_view addresses);

}  // namespace ui
