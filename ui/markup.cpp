/*
 * Lays out the markup language onto a MarkupSurface. NextMarkupToken cuts the text into tags and
 * words, ClassifyMarkupTag turns each tag into a kind and a number, and LayoutMarkup makes one
 * pass over the tokens. The pass moves a pen along lines, wraps words at the right margin and
 * sends every font change and drawing to the surface. It also clears the control state's link
 * slots and fills them with web, mail and button rectangles, and it sets the page step. Positions
 * are added up in 64 bits and clamped to 32 bits when handed out.
 */
#include "ui/markup.h"

#include <algorithm>
#include <limits>

#include "form/field_text.h"
#include "text/cconv.h"
#include "text/cp1252.h"

namespace ui {
namespace {

// The position in this table is the tag kind. Entries with "x" match only when written
// literally, and then with the number 0.
constexpr std::string_view kTagTable[] = {
    "<br>",       "<strong>", "</strong>", "<red>",     "</red>", "<hr>",    "<yellowline>",
    "<tabx>",     "<imgx>",   "<bmpx>",    "<h1>",      "</h1>",  "<rtabx>", "<smallhr>",
    "<newlinex>", "<hbmp>",   "<button>",  "</button>", "<lt>",
};

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && text::EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// True only when the character right after the prefix is a digit or '-': "<img3>" and "<img-1>"
// pass, but "<img>" and "<imgfoo>" do not, so those never become numbered images.
bool DigitOrMinusAfter(std::string_view tag, std::string_view prefix) {
  if (tag.size() <= prefix.size()) return false;
  char c = tag[prefix.size()];
  return (c >= '0' && c <= '9') || c == '-';
}

// Layout positions are kept in 64 bits: tag numbers up to the 32-bit limit, added up over a
// long text, must not overflow. Whatever reaches the surface is clamped to 32 bits.
using Pos = int64_t;

// Saturates instead of wrapping: 3000000000 becomes 2147483647 and -3000000000 becomes
// -2147483648.
int32_t ToPixel(Pos v) {
  return static_cast<int32_t>(
      std::clamp<Pos>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

MarkupRect ToRect(Pos left, Pos top, Pos right, Pos bottom) {
  return {ToPixel(left), ToPixel(top), ToPixel(right), ToPixel(bottom)};
}

}  // namespace

// A tag token runs from '<' through the first '>', and anything else is a word. For "Hi  <br>x"
// the calls give "Hi  ", then "<br>", then "x". A non-empty remaining text always yields a
// non-empty token, so each call makes progress.
std::string_view NextMarkupToken(std::string_view& remaining) {
  if (remaining.empty()) return {};
  if (remaining.front() == '<') {
    size_t close = remaining.find('>');
    if (close == std::string_view::npos) {
      remaining = {};
      // The error text does not start with '<', so the layout measures and draws it like any word.
      return "[Syntax Error]";
    }
    std::string_view token = remaining.substr(0, close + 1);
    remaining.remove_prefix(close + 1);
    return token;
  }
  size_t i = 0;
  while (i < remaining.size() && remaining[i] != ' ' && remaining[i] != '<') ++i;
  // A word keeps the spaces that follow it, so its measured width includes them.
  while (i < remaining.size() && remaining[i] == ' ') ++i;
  std::string_view token = remaining.substr(0, i);
  remaining.remove_prefix(i);
  return token;
}

// The form's field values and the message markup escape alike.
std::string EscapeMarkup(std::string_view text) { return EscapeFieldText(text); }

// The literal table is tried first, on the whole token and ignoring case, so "<BR>" is kind 0 and
// "<tabx>" is kind 7 with number 0. Otherwise the number is what text::Atoi reads after the
// prefix. Tab, rtab and newline need that number above 0, while img and bmp only need a digit or
// '-' right after the prefix, so negative numbers get through for them.
MarkupTag ClassifyMarkupTag(std::string_view tag) {
  for (int kind = 0; kind < static_cast<int>(std::size(kTagTable)); ++kind) {
    if (text::EqualsNoCase(tag, kTagTable[kind])) return {kind, 0};
  }
  auto numberAfter = [&](std::string_view prefix) { return text::Atoi(tag.substr(prefix.size())); };
  if (StartsWithNoCase(tag, "<tab")) {
    int32_t n = numberAfter("<tab");
    if (n > 0) return {kTagTab, n};
  }
  if (StartsWithNoCase(tag, "<img") && DigitOrMinusAfter(tag, "<img")) return {kTagImg, numberAfter("<img")};
  if (StartsWithNoCase(tag, "<bmp") && DigitOrMinusAfter(tag, "<bmp")) return {kTagBmp, numberAfter("<bmp")};
  if (StartsWithNoCase(tag, "<rtab")) {
    int32_t n = numberAfter("<rtab");
    if (n > 0) return {kTagRTab, n};
  }
  if (StartsWithNoCase(tag, "<newline")) {
    int32_t n = numberAfter("<newline");
    if (n > 0) return {kTagNewline, n};
  }
  // Anything else is kind -1, which the layout's switch ignores, so an unknown tag is neither
  // drawn nor moves the pen.
  return {};
}

int32_t LayoutMarkup(MarkupSurface& surface, const MarkupRect& rect, std::string_view markup, bool measureOnly,
                     int points, MarkupControlState& control) {
  // Fonts are created anew on each pass from the point size and released in reverse order after
  // RestoreState, once the saved font is selected again.
  MarkupFont normalFont = surface.CreateFont(kMarkupFontFace, points);
  MarkupFont boldFont = surface.DeriveFont(normalFont, 700, false);
  MarkupFont linkFont = surface.DeriveFont(normalFont, 400, true);
  MarkupFont headingFont = surface.CreateFont(kMarkupFontFace, kMarkupHeadingPoints);
  for (LinkSlot& slot : control.links) slot = LinkSlot{};
  int linkCount = 0;
  surface.SaveState();

  if (!measureOnly) surface.FillRect(rect, control.backgroundColor, true);

  const Pos left = Pos{rect.left} + 3;
  const Pos right = Pos{rect.right} - 3;
  const Pos top = Pos{rect.top} + 2;
  surface.SelectFont(normalFont);
  surface.SetTextColor(kMarkupBlack);

  Pos penX = left;
  Pos lineTop = top;
  Pos h = surface.MeasureText("Abq").cy;
  // The base line is the height of "Abq" plus a quarter, in integer pixels: a height of 16 gives
  // 20.
  const Pos baseLineHeight = h + h / 4;
  control.pageStep = ToPixel(baseLineHeight);
  Pos lineHeight = baseLineHeight;
  Pos hangingIndent = 0;
  Pos rightTab = 0;
  Pos buttonLeft = 0, buttonTop = 0, buttonRight = 0, buttonBottom = 0;

  auto breakLine = [&](Pos advance) {
    lineTop += advance;
    penX = left;
    lineHeight = baseLineHeight;
    hangingIndent = 0;
    rightTab = 0;
  };

  std::string_view remaining = markup;
  while (!remaining.empty()) {
    std::string_view token = NextMarkupToken(remaining);
    if (token.empty()) continue;
    MarkupTag tag;
    if (token.front() == '<') tag = ClassifyMarkupTag(token);
    // "<lt>" falls through to the word path with the token "<", so it is measured, wrapped and
    // drawn like text.
    if (tag.kind == kTagLt) {
      token = "<";
    } else if (token.front() == '<') {
      switch (tag.kind) {
        case kTagBr:
          breakLine(lineHeight);
          break;
        case kTagNewline:
          // Moves down by the tag's number of pixels whatever the current line height, so
          // "<newline6>" moves 6 down.
          breakLine(tag.number);
          break;
        case kTagStrong: {
          surface.SelectFont(boldFont);
          Pos bh = surface.MeasureText("Abq").cy;
          if (bh + bh / 4 > lineHeight) lineHeight = bh + bh / 4;
          break;
        }
        case kTagStrongEnd:
        case kTagH1End:
          surface.SelectFont(normalFont);
          break;
        case kTagRed:
          surface.SetTextColor(kMarkupRed);
          break;
        case kTagRedEnd:
          surface.SetTextColor(kMarkupBlack);
          break;
        case kTagHr:
        case kTagSmallHr:
          if (penX > left) {
            // A rule always stands on a line of its own; the pending right tab survives this break.
            penX = left;
            lineTop += lineHeight;
            lineHeight = baseLineHeight;
            hangingIndent = 0;
          }
          if (tag.kind == kTagHr) {
            surface.DrawLine(ToPixel(penX), ToPixel(lineTop + baseLineHeight / 2), ToPixel(right));
            lineTop += baseLineHeight;
          } else {
            surface.DrawLine(ToPixel(penX), ToPixel(lineTop + 2), ToPixel(right));
            lineTop += 5;
          }
          break;
        case kTagYellowLine:
          // The band covers the current line with 1 pixel to spare on each side; words drawn after
          // it leave it visible because text has a transparent background.
          surface.FillRect(ToRect(left - 1, lineTop - 1, right + 1, lineTop + lineHeight + 1), kMarkupYellowBand,
                           false);
          break;
        case kTagTab:
          // The pen only moves forward: "<tab40>" at left+10 jumps to left+40, but at left+60 it
          // stays. The number also becomes the hanging indent for words that wrap later on this
          // line.
          if (penX < left + tag.number) penX = left + tag.number;
          hangingIndent = tag.number;
          break;
        case kTagRTab:
          rightTab = tag.number;
          break;
        case kTagImg:
          if (tag.number >= 0) {
            if (penX + control.imageWidth > right) {
              penX = left;
              lineTop += lineHeight;
            }
            surface.DrawImageListImage(tag.number, ToPixel(penX), ToPixel(lineTop));
            penX += control.imageWidth + 4;
          }
          break;
        case kTagBmp:
          if (tag.number >= 0) surface.DrawResourceBitmap(tag.number, ToPixel(penX), ToPixel(lineTop));
          break;
        case kTagHBmp:
          surface.DrawHeaderBitmap(ToPixel(penX), ToPixel(lineTop));
          break;
        case kTagH1: {
          surface.SelectFont(headingFont);
          Pos hh = surface.MeasureText("Abq").cy;
          if (hh > lineHeight) lineHeight = hh;
          break;
        }
        case kTagButton:
          buttonLeft = penX;
          buttonTop = lineTop;
          // The button's right edge starts at 0 and grows to the farthest pen position reached by
          // the words drawn inside it.
          buttonRight = 0;
          buttonBottom = 0;
          break;
        case kTagButtonEnd:
          buttonBottom = lineTop + lineHeight;
          // Buttons may fill any of the 20 slots, but they also advance linkCount, which web and
          // mail links must keep below 10.
          if (linkCount < kLinkSlotCount) {
            control.links[linkCount] = {ToRect(buttonLeft, buttonTop, buttonRight, buttonBottom), LinkKind::Button, {}};
            ++linkCount;
          }
          break;
        default:
          break;
      }
      continue;
    }

    MarkupSize size = surface.MeasureText(token);
    const Pos w = size.cx;
    // Only a word that does not start the line wraps, so an over-long first word is drawn anyway
    // and clipped by the surface. Example: with right at 200, pen at 150 and width 60 the word
    // wraps, and with a hanging indent of 40 it starts at left+40.
    if (penX > left && penX + w > right) {
      lineTop += lineHeight;
      lineHeight = baseLineHeight;
      penX = hangingIndent > 0 ? left + hangingIndent : left;
    }
    if (size.cy > lineHeight) lineHeight = size.cy;
    surface.SetTransparentBackground();

    LinkKind link = LinkKind::None;
    std::string_view shown = token;
    // Links are recognised only while linkCount, buttons included, is below 10. "mailto:" needs at
    // least one character after it, and the drawn text drops that prefix.
    if (linkCount < kTextLinkSlotCount) {
      if (token.size() >= 7 && StartsWithNoCase(token, "http://")) {
        link = LinkKind::Web;
      } else if (token.size() >= 8 && StartsWithNoCase(token, "mailto:")) {
        link = LinkKind::Mail;
        shown.remove_prefix(7);
      }
    }
    MarkupColor previousColor = 0;
    MarkupFont previousFont = 0;
    if (link != LinkKind::None) {
      // The surface's return values keep the previous colour and font, which are put back after
      // drawing so link styling does not carry over to the next word.
      previousColor = surface.SetTextColor(kMarkupLinkBlue);
      previousFont = surface.SelectFont(linkFont);
    }
    if (rightTab > 0) {
      surface.DrawText(shown, ToRect(penX, lineTop, left + rightTab, lineTop + lineHeight), true);
      // Set so the advance below leaves the pen at the tab: left 3, rightTab 100 and width 30 give
      // 73, then 103.
      penX = left + rightTab - w;
      rightTab = 0;
    } else {
      surface.DrawText(shown, ToRect(penX, lineTop, right, lineTop + lineHeight), false);
    }
    if (link != LinkKind::None) {
      surface.SetTextColor(previousColor);
      surface.SelectFont(previousFont);
      // Width and height as measured in the font before the link styling, on the token as written.
      control.links[linkCount] = {ToRect(penX, lineTop, penX + w, lineTop + size.cy), link, std::string(shown)};
      ++linkCount;
    }
    penX += w;
    if (penX > buttonRight) buttonRight = penX;
  }

  surface.RestoreState();
  surface.ReleaseFont(headingFont);
  surface.ReleaseFont(linkFont);
  surface.ReleaseFont(boldFont);
  surface.ReleaseFont(normalFont);
  return ToPixel(lineTop + lineHeight);
}

// Cuts at each ';' while fewer than 20 recipients are collected, then adds the tail only when text
// remains. For example "a;;b;" gives "a", "", "b", and text past the twentieth recipient is
// ignored.
std::vector<std::string> SplitMailRecipients(std::string_view addresses) {
  constexpr size_t kMaxRecipients = 20;
  std::vector<std::string> recipients;
  size_t start = 0;
  for (size_t i = 0; i < addresses.size() && recipients.size() < kMaxRecipients; ++i) {
    if (addresses[i] == ';') {
      recipients.emplace_back(addresses.substr(start, i - start));
      start = i + 1;
    }
  }
  if (recipients.size() < kMaxRecipients && start < addresses.size()) recipients.emplace_back(addresses.substr(start));
  return recipients;
}

}  // namespace ui
