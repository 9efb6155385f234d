/*
 * Tests the markup layout engine against a RecordingSurface that records draw calls with fixed
 * metrics instead of drawing. NextMarkupToken and ClassifyMarkupTag are tested on their own first.
 * The later tests run LayoutMarkup over short texts and check the rectangle, font and colour
 * recorded for each drawn token, the fills, rules and pictures, the returned bottom edge and the
 * link slots written into MarkupControlState. SplitMailRecipients is checked last. Every expected
 * position follows from the metrics above kArea: a word of four letters with its space, for
 * example, ends 30 pixels after it starts.
 */
#include "ui/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/ui/recording_surface.h"

namespace ui {
namespace {

using test::Line;
using test::Picture;
using test::RecordingSurface;

// With the recording metrics at 8 points the text area of {0,0,200,400} is x 3..197 from y 2,
// a normal character is 6 pixels wide and the base line height is 16 + 16/4 = 20.
constexpr MarkupRect kArea{0, 0, 200, 400};

// Keeps one layout pass's recorded output, the control state it filled and its returned bottom
// together, so that a test can query all three.
struct Pass {
  RecordingSurface surface;
  MarkupControlState control;
  int32_t bottom = 0;

  // Finds the first drawn token equal to s, so an expected token must include its trailing spaces;
  // throwing makes a missing token fail the test instead of returning a reference to nothing.
  const test::DrawnText& Text(const std::string& s) const {
    for (const auto& t : surface.texts)
      if (t.text == s) return t;
    throw std::runtime_error("not drawn: " + s);
  }
  // The texts come in drawing order, which the tag tests compare with whole lists.
  std::vector<std::string> TextList() const {
    std::vector<std::string> r;
    for (const auto& t : surface.texts) r.push_back(t.text);
    return r;
  }
};

// Runs one pass at 8 points; with measureOnly the tests show that nothing is filled, while the
// bottom edge is still computed.
Pass Layout(std::string_view text, MarkupRect rect = kArea, bool measureOnly = false) {
  Pass p;
  p.bottom = LayoutMarkup(p.surface, rect, text, measureOnly, 8, p.control);
  return p;
}

// Repeats NextMarkupToken until the view is used up; the loop ends only because each call shortens
// the view, which also holds for an unclosed tag.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> r;
  while (!text.empty()) r.emplace_back(NextMarkupToken(text));
  return r;
}

using V = std::vector<std::string>;

TEST(MarkupToken, SplitsWordsWithTheirTrailingSpacesAndTags) {
  // A token is a word with the spaces after it, so leading spaces form a token of their own, and a
  // tag splits a word even without a blank.
  EXPECT_EQ(Tokens("Hallo Welt"), (V{"Hallo ", "Welt"}));
  EXPECT_EQ(Tokens("  a   b"), (V{"  ", "a   ", "b"}));
  EXPECT_EQ(Tokens("a<br>b c<BR> d"), (V{"a", "<br>", "b ", "c", "<BR>", " ", "d"}));
  EXPECT_EQ(Tokens("<strong>x</strong>"), (V{"<strong>", "x", "</strong>"}));
  // Everything up to the closing bracket is one tag token, blanks included.
  EXPECT_EQ(Tokens("<a b>"), (V{"<a b>"}));
  std::string_view empty;
  // An empty view gives an empty token.
  EXPECT_EQ(NextMarkupToken(empty), "");
}

TEST(MarkupToken, UnclosedTagGivesSyntaxErrorAndEndsTheText) {
  EXPECT_EQ(Tokens("Max <M\xFCller> x"), (V{"Max ", "<M\xFCller>", " ", "x"}));
  // An unclosed "<" turns the whole rest of the text into the single token "[Syntax Error]".
  EXPECT_EQ(Tokens("Max <M\xFCller x"), (V{"Max ", "[Syntax Error]"}));
  std::string_view rest = "<br";
  EXPECT_EQ(NextMarkupToken(rest), "[Syntax Error]");
  // The view is emptied as well, so a caller's loop ends after the error token.
  EXPECT_TRUE(rest.empty());
}

TEST(MarkupTag, TableAndParametrisedForms) {
  struct Case {
    const char* tag;
    // An empty {} is what an unknown or invalid tag must give.
    MarkupTag want;
  } cases[] = {
      {"<br>", {kTagBr, 0}},
      {"<BR>", {kTagBr, 0}},
      {"<StRoNg>", {kTagStrong, 0}},
      {"</STRONG>", {kTagStrongEnd, 0}},
      {"<red>", {kTagRed, 0}},
      {"</red>", {kTagRedEnd, 0}},
      {"<hr>", {kTagHr, 0}},
      {"<YellowLine>", {kTagYellowLine, 0}},
      {"<h1>", {kTagH1, 0}},
      {"</H1>", {kTagH1End, 0}},
      {"<smallhr>", {kTagSmallHr, 0}},
      {"<hbmp>", {kTagHBmp, 0}},
      {"<button>", {kTagButton, 0}},
      {"</Button>", {kTagButtonEnd, 0}},
      // Literal "x" entries match with the number 0.
      {"<tabx>", {kTagTab, 0}},
      {"<IMGX>", {kTagImg, 0}},
      {"<bmpx>", {kTagBmp, 0}},
      {"<rtabx>", {kTagRTab, 0}},
      {"<newlinex>", {kTagNewline, 0}},
      // Parametrised forms.
      {"<tab40>", {kTagTab, 40}},
      {"<TAB50>", {kTagTab, 50}},
      {"<tab 40>", {kTagTab, 40}},
      {"<tab40px>", {kTagTab, 40}},
      {"<tab0>", {}},
      {"<tab-5>", {}},
      {"<tab>", {}},
      {"<taby40>", {}},
      {"<img3>", {kTagImg, 3}},
      {"<img0>", {kTagImg, 0}},
      {"<img-2>", {kTagImg, -2}},
      {"<img>", {}},
      {"<img 3>", {}},
      {"<Bmp140>", {kTagBmp, 140}},
      {"<bmp-1>", {kTagBmp, -1}},
      {"<bmpa>", {}},
      {"<rtab100>", {kTagRTab, 100}},
      {"<rtab0>", {}},
      {"<newline5>", {kTagNewline, 5}},
      {"<NewLine12>", {kTagNewline, 12}},
      {"<newline>", {}},
      {"<newline-3>", {}},
      // Unknown.
      {"<b>", {}},
      {"<br/>", {}},
      {"<>", {}},
      {"<", {}},
  };
  // Names compare without regard to case. tab, rtab and newline need a positive number, while img
  // and bmp also take 0 and negative numbers; a blank before the number is allowed only for tab,
  // and text after it ("px") is ignored.
  for (const Case& c : cases) EXPECT_EQ(ClassifyMarkupTag(c.tag), c.want) << c.tag;
}

TEST(MarkupLayout, EmptyTextFillsOnlyTheBackground) {
  Pass p;
  p.control.backgroundColor = MarkupRgb(1, 2, 3);
  p.bottom = LayoutMarkup(p.surface, {10, 20, 110, 60}, "", false, 8, p.control);
  // Even an empty text takes one base line: top 20 plus the 2-pixel top margin plus the line
  // height 20 gives 42, and pageStep takes that line height.
  EXPECT_EQ(p.bottom, 20 + 2 + 20);
  EXPECT_EQ(p.control.pageStep, 20);
  ASSERT_EQ(p.surface.fills.size(), 1u);
  EXPECT_EQ(p.surface.fills[0].rect, (MarkupRect{10, 20, 110, 60}));
  EXPECT_EQ(p.surface.fills[0].color, MarkupRgb(1, 2, 3));
  // The background fill covers the whole rectangle with an outline.
  EXPECT_TRUE(p.surface.fills[0].outline);
  EXPECT_TRUE(p.surface.texts.empty());
  EXPECT_TRUE(p.surface.lines.empty());

  Pass measured = Layout("", kArea, true);
  EXPECT_TRUE(measured.surface.fills.empty());
  // A measuring pass draws nothing but reports the same bottom, 0 + 2 + 20 for kArea.
  EXPECT_EQ(measured.bottom, 22);
}

TEST(MarkupLayout, RestoresSurfaceAndReleasesFonts) {
  Pass p = Layout("<strong><red>a <h1>b http://x.de");
  // Every SaveState has a matching RestoreState and every created font is released, so the colour
  // 0x123456 and font 0 the surface had before are back, although the text selected bold, red,
  // heading and link styles.
  EXPECT_EQ(p.surface.saveDepth, 0);
  EXPECT_EQ(p.surface.liveFonts, 0);
  EXPECT_EQ(p.surface.CurrentColor(), 0x123456u);
  EXPECT_EQ(p.surface.CurrentFont(), 0);
  // Text starts black whatever the surface had selected.
  EXPECT_EQ(Layout("a").surface.texts[0].color, kMarkupBlack);
  EXPECT_TRUE(Layout("a").surface.texts[0].transparent);
}

TEST(MarkupLayout, TagsIgnoreCaseAndUnknownTagsVanish) {
  Pass lower = Layout("<strong>Fett</strong> <red>rot</red> normal<br>x");
  // <b> and <i> are unknown and draw nothing and take no room, so both passes must give the same
  // rectangles, fonts and colours.
  Pass mixed = Layout("<STRONG>Fett</Strong> <b><Red>rot</RED> <i>normal<Br>x");
  ASSERT_EQ(lower.TextList(), (V{"Fett", " ", "rot", " ", "normal", "x"}));
  ASSERT_EQ(mixed.TextList(), lower.TextList());
  for (size_t i = 0; i < lower.surface.texts.size(); ++i) {
    EXPECT_EQ(mixed.surface.texts[i].rect, lower.surface.texts[i].rect) << i;
    EXPECT_EQ(mixed.surface.texts[i].font, lower.surface.texts[i].font) << i;
    EXPECT_EQ(mixed.surface.texts[i].color, lower.surface.texts[i].color) << i;
  }
  EXPECT_EQ(lower.Text("Fett").font.weight, 700);
  EXPECT_EQ(lower.Text("Fett").font.face, "Ms Sans Serif");
  EXPECT_EQ(lower.Text("normal").font.weight, 400);
  EXPECT_EQ(lower.Text("rot").color, kMarkupRed);
  EXPECT_EQ(lower.Text("normal").color, kMarkupBlack);
  // After <br> the next line starts at 2 + 20.
  EXPECT_EQ(lower.Text("x").rect.top, 22);
}

TEST(MarkupLayout, RedEndGoesToBlackNotToThePreviousColour) {
  // A link sets back the colour that was current; "</red>" always gives black.
  Pass p = Layout("<red>a http://x.de b</red>c");
  EXPECT_EQ(p.Text("a ").color, kMarkupRed);
  EXPECT_EQ(p.Text("http://x.de ").color, kMarkupLinkBlue);
  // After the link the colour goes back to red, the one current before it.
  EXPECT_EQ(p.Text("b").color, kMarkupRed);
  // "</red>" sets black even though red was active before "<red>" too.
  EXPECT_EQ(p.Text("c").color, kMarkupBlack);
}

TEST(MarkupLayout, TabPlacesValueAndSetsHangingIndent) {
  // "Bank:" is 30 pixels wide: the value starts at 50 from the left edge.
  Pass narrow = Layout("Bank:<tab50>Sparkasse<br>KTO: <tab50>1234");
  // The stop counts from the text area's left edge 3, and "KTO: " with its space is 30 pixels, so
  // it still ends before the stop.
  EXPECT_EQ(narrow.Text("Sparkasse").rect.left, 3 + 50);
  EXPECT_EQ(narrow.Text("1234").rect.left, 3 + 50);
  EXPECT_EQ(narrow.Text("1234").rect.top, 22);

  // "Kontoinhaberin:" is 90 wide: the value follows it directly, continuation lines start at 50.
  Pass wide = Layout("Kontoinhaberin:<tab50>Erika Mustermann Musterstadt", {0, 0, 206, 400});
  // "Kontoinhaberin:" is 15 characters, 90 pixels, past the stop at 53, so the pen stays at 93;
  // "Erika " adds 36.
  EXPECT_EQ(wide.Text("Erika ").rect.left, 3 + 90);
  EXPECT_EQ(wide.Text("Mustermann ").rect.left, 3 + 90 + 36);
  EXPECT_EQ(wide.Text("Mustermann ").rect.top, 2);
  // The text area is 3..203 here: "Mustermann " ends at 195 and "Musterstadt" (66 wide) would end
  // at 261, so it wraps to the indent at 53.
  EXPECT_EQ(wide.Text("Musterstadt").rect.left, 3 + 50);
  EXPECT_EQ(wide.Text("Musterstadt").rect.top, 22);

  // The pen never moves back, but the indent is still taken.
  Pass back = Layout("abcdefghij<tab20>klmnopqrstuvwxyz0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ", {0, 0, 240, 400});
  // "abcdefghij" ends at 63, past the stop at 23, so the value starts at 63 and, 27 characters
  // long, ends at 225.
  EXPECT_EQ(back.Text("klmnopqrstuvwxyz0123456789 ").rect.left, 63);
  // The last word, 156 wide, does not fit before 237 and wraps to the indent 23 that the tab set.
  EXPECT_EQ(back.Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ").rect.left, 23);
}

TEST(MarkupLayout, ParagraphAfterTabWrapsToTheIndentAndBreakClearsIt) {
  Pass p = Layout("<tab40>eins zwei drei vier f\xFCnf sechs<br>sieben", {0, 0, 106, 400});
  // Text area 3..103: from 43 there is room for 60 pixels per line.
  EXPECT_EQ(p.Text("eins ").rect.left, 43);
  // Each word with its space is 30 wide: "eins " ends at 73 and "zwei " at 103, the right edge, so
  // "drei " wraps to 43.
  EXPECT_EQ(p.Text("zwei ").rect.left, 73);
  EXPECT_EQ(p.Text("drei ").rect.left, 43);
  EXPECT_EQ(p.Text("drei ").rect.top, 22);
  EXPECT_EQ(p.Text("f\xFCnf ").rect.left, 43);
  EXPECT_EQ(p.Text("f\xFCnf ").rect.top, 42);
  // <br> clears the indent, so the next paragraph starts at the area's left edge.
  EXPECT_EQ(p.Text("sieben").rect.left, 3);
}

TEST(MarkupLayout, BreaksAndGaps) {
  Pass empty = Layout("a<br><br>b");
  // An empty line between two breaks still takes a full line of 20.
  EXPECT_EQ(empty.Text("b").rect.top, 2 + 20 + 20);
  EXPECT_EQ(empty.bottom, 62);

  Pass sender = Layout("<strong>Absender:</strong><br><newline5>Max Muster<br>Hauptstr. 1");
  EXPECT_EQ(sender.Text("Absender:").rect.top, 2);
  // <newline5> adds 5 pixels below the break and starts at the left edge.
  EXPECT_EQ(sender.Text("Max ").rect.top, 2 + 20 + 5);
  EXPECT_EQ(sender.Text("Max ").rect.left, 3);
  EXPECT_EQ(sender.Text("Hauptstr. ").rect.top, 2 + 20 + 5 + 20);
  EXPECT_EQ(sender.bottom, 2 + 20 + 5 + 20 + 20);

  // A newline clears the pending indent and right tab like "<br>".
  Pass cleared = Layout("<tab40>x<rtab100><newline3>y");
  EXPECT_EQ(cleared.Text("y").rect.left, 3);
  EXPECT_FALSE(cleared.Text("y").alignRight);
}

TEST(MarkupLayout, HeadingRaisesTheLineAlignedAtTheTop) {
  Pass p = Layout(
      "klein <h1>Titel</h1> wieder<br>n\xE4"
      "chste");
  const auto& title = p.Text("Titel");
  EXPECT_EQ(title.font.points, 16);
  EXPECT_EQ(title.font.weight, 400);
  // The 16-point heading is 12 pixels per character, so "Titel" starts after the 36 pixels of
  // "klein ", is 60 wide, and the line grows to 32, bottom 2 + 32.
  EXPECT_EQ(title.rect, (MarkupRect{3 + 36, 2, 197, 2 + 32}));
  // Text after the heading shares the line top; the line keeps the heading height.
  EXPECT_EQ(p.Text("wieder").rect, (MarkupRect{3 + 36 + 60 + 6, 2, 197, 34}));
  EXPECT_EQ(p.Text("wieder").font.points, 8);
  // The smaller text drawn before the heading tag was laid out with the base height.
  EXPECT_EQ(p.Text("klein ").rect.bottom, 22);
  EXPECT_EQ(p.Text("n\xE4"
                   "chste")
                .rect.top,
            34);
}

TEST(MarkupLayout, RulesBreakTheLineFirst) {
  Pass mid = Layout("ab<hr>cd");
  EXPECT_EQ(mid.Text("ab").rect.top, 2);
  ASSERT_EQ(mid.surface.lines.size(), 1u);
  // A rule in mid-line first ends the line of "ab", then takes a line of its own: drawn 10 below
  // that line's top 22, and "cd" follows at 22 + 20.
  EXPECT_EQ(mid.surface.lines[0], (Line{3, 22 + 10, 197}));
  EXPECT_EQ(mid.Text("cd").rect.top, 42);

  Pass start = Layout("<hr>cd");
  // At the start of the text no empty line comes first: the rule is at 2 + 10 and text follows at
  // 22.
  EXPECT_EQ(start.surface.lines, (std::vector<Line>{{3, 12, 197}}));
  EXPECT_EQ(start.Text("cd").rect.top, 22);

  Pass small = Layout("ab<smallhr>cd");
  // The small rule takes only 5 pixels, drawn 2 below the line top 22, so text follows at 27.
  EXPECT_EQ(small.surface.lines, (std::vector<Line>{{3, 24, 197}}));
  EXPECT_EQ(small.Text("cd").rect.top, 27);

  // The rule break keeps a pending right tab.
  Pass rtab = Layout("ab<rtab100><hr>cd");
  EXPECT_TRUE(rtab.Text("cd").alignRight);
}

TEST(MarkupLayout, RightTabEndsTheWordAtTheStop) {
  Pass p = Layout("<rtab100>Wort x y");
  const auto& word = p.Text("Wort ");
  EXPECT_TRUE(word.alignRight);
  // The word is drawn right-aligned in a rectangle ending at the stop, 3 + 100.
  EXPECT_EQ(word.rect, (MarkupRect{3, 2, 103, 22}));
  // The stop applies to one token; the next starts at the stop.
  EXPECT_EQ(p.Text("x ").rect.left, 103);
  EXPECT_FALSE(p.Text("x ").alignRight);
  // "x " is 12 wide, so "y" starts at 103 + 12.
  EXPECT_EQ(p.Text("y").rect.left, 115);
}

TEST(MarkupLayout, WordWiderThanTheAreaIsNotWrappedAtLineStart) {
  Pass p = Layout("abcdefghijklmnop xy", {0, 0, 60, 100});
  const auto& wide = p.Text("abcdefghijklmnop ");
  // The 17-character word is 102 wide, more than the 54 from 3 to 57, yet it stays on the first
  // line because nothing precedes it.
  EXPECT_EQ(wide.rect, (MarkupRect{3, 2, 57, 22}));  // the surface clips to this
  EXPECT_EQ(p.Text("xy").rect.left, 3);
  EXPECT_EQ(p.Text("xy").rect.top, 22);
  // The bottom edge counts two lines: 2 + 20 + 20.
  EXPECT_EQ(p.bottom, 42);
}

TEST(MarkupLayout, MailLinkShowsTheAddressAndAdvancesByTheWholeToken) {
  Pass p = Layout("an mailto:max@example.de dann");
  const auto& link = p.Text("max@example.de ");
  EXPECT_EQ(link.color, kMarkupLinkBlue);
  EXPECT_TRUE(link.font.underline);
  EXPECT_EQ(link.font.weight, 400);
  // "an " is 18 wide, so the link starts at 21; only the address without "mailto:" is drawn.
  EXPECT_EQ(link.rect.left, 3 + 18);
  const int tokenWidth = 22 * 6;
  // The pen advances by the whole 22-character token with its prefix, 132 pixels, not by the
  // shorter drawn text.
  EXPECT_EQ(p.Text("dann").rect.left, 3 + 18 + tokenWidth);
  EXPECT_EQ(p.Text("dann").color, kMarkupBlack);
  EXPECT_FALSE(p.Text("dann").font.underline);
  const LinkSlot& slot = p.control.links[0];
  EXPECT_EQ(slot.kind, LinkKind::Mail);
  EXPECT_EQ(slot.text, "max@example.de ");
  // The slot rectangle is as high as the text, 16, so its bottom is 2 + 16, not the line bottom
  // 22.
  EXPECT_EQ(slot.rect, (MarkupRect{21, 2, 21 + tokenWidth, 18}));
  EXPECT_EQ(p.control.links[1].kind, LinkKind::None);
}

TEST(MarkupLayout, WebLinkInBoldIsMeasuredBoldAndDrawnInTheLinkFont) {
  Pass p = Layout("<strong>HTTP://Example.de x");
  const auto& link = p.Text("HTTP://Example.de ");
  EXPECT_EQ(link.font.weight, 400);
  EXPECT_TRUE(link.font.underline);
  EXPECT_EQ(p.Text("x").font.weight, 700);
  // The link is measured in the bold font, 18 characters at 7 pixels, though drawn at weight 400.
  EXPECT_EQ(p.Text("x").rect.left, 3 + 18 * 7);
  EXPECT_EQ(p.control.links[0].kind, LinkKind::Web);
  EXPECT_EQ(p.control.links[0].text, "HTTP://Example.de ");
  EXPECT_EQ(p.control.links[0].rect, (MarkupRect{3, 2, 3 + 18 * 7, 18}));
  // Too short to be a link.
  EXPECT_EQ(Layout("mailto:").control.links[0].kind, LinkKind::None);
  EXPECT_EQ(Layout("http:/x").control.links[0].kind, LinkKind::None);
  EXPECT_EQ(Layout("http://").control.links[0].kind, LinkKind::Web);
}

TEST(MarkupLayout, SyntaxErrorReplacesTheRestOfTheText) {
  Pass p = Layout(
      "Max <M\xFCller GmbH, Stra\xDF"
      "e 1");
  EXPECT_EQ(p.TextList(), (V{"Max ", "[Syntax Error]"}));
  // The error token follows "Max ", 24 wide, and the text has only one line.
  EXPECT_EQ(p.Text("[Syntax Error]").rect.left, 3 + 24);
  EXPECT_EQ(p.bottom, 22);
}

TEST(MarkupLayout, ButtonRegions) {
  Pass p = Layout("<button></button>x<button>OK  </button><br><button>ab<br>cdefg</button>");
  EXPECT_EQ(p.control.links[0].kind, LinkKind::Button);
  // An empty button region has no width: its right edge 0 lies left of its left edge 3.
  EXPECT_EQ(p.control.links[0].rect, (MarkupRect{3, 2, 0, 22}));
  EXPECT_TRUE(p.control.links[0].rect.IsEmpty());
  // After "x" the region starts at 9; "OK  " is four characters, 24 wide, and a button slot keeps
  // no text.
  EXPECT_EQ(p.control.links[1].rect, (MarkupRect{9, 2, 9 + 24, 22}));
  EXPECT_EQ(p.control.links[1].text, "");
  // The right edge follows the widest pen position, the bottom the line of "</button>".
  EXPECT_EQ(p.control.links[2].rect, (MarkupRect{3, 22, 3 + 30, 62}));
}

TEST(MarkupLayout, LinkSlotLimits) {
  std::string links;
  for (int i = 0; i < 12; ++i) links += "http://h" + std::to_string(i) + ".de ";
  std::string buttons;
  for (int i = 0; i < 12; ++i) buttons += "<button>b</button>";
  Pass p = Layout(links + buttons);
  // Only the first ten web links get slots; the buttons after them still fill slots 10 to 19.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p.control.links[i].kind, LinkKind::Web) << i;
  for (int i = 10; i < 20; ++i) EXPECT_EQ(p.control.links[i].kind, LinkKind::Button) << i;
  // Past ten slots, links are plain text in the current colour and font.
  EXPECT_EQ(p.Text("http://h10.de ").color, kMarkupBlack);
  EXPECT_FALSE(p.Text("http://h10.de ").font.underline);

  // Button regions count too: after ten of them no link is recognised.
  Pass q = Layout(buttons.substr(0, 10 * 18) + "mailto:a@b.de");
  EXPECT_EQ(q.control.links[9].kind, LinkKind::Button);
  EXPECT_EQ(q.control.links[10].kind, LinkKind::None);
  EXPECT_EQ(q.TextList().back(), "mailto:a@b.de");

  // Slots are cleared at the start of every pass.
  LayoutMarkup(p.surface, kArea, "plain", true, 8, p.control);
  for (const LinkSlot& slot : p.control.links) EXPECT_EQ(slot.kind, LinkKind::None);
}

TEST(MarkupLayout, YellowBandImagesAndBitmaps) {
  Pass p = Layout("a<yellowline><h1>b</h1><img2><img-1><bmp140><bmp-1><hbmp>c");
  ASSERT_EQ(p.surface.fills.size(), 2u);
  // The band is taken at the line height of the moment, before the heading raised it.
  EXPECT_EQ(p.surface.fills[1].rect, (MarkupRect{2, 1, 198, 23}));
  EXPECT_EQ(p.surface.fills[1].color, kMarkupYellowBand);
  EXPECT_FALSE(p.surface.fills[1].outline);
  // 3 plus "a" at 6 plus "b" in the 16-point heading at 12.
  const int32_t afterB = 3 + 6 + 12;
  EXPECT_EQ(p.surface.pictures,
            (std::vector<Picture>{{'i', 2, afterB, 2}, {'b', 140, afterB + 20, 2}, {'h', 0, afterB + 20, 2}}));
  // Bitmaps do not move the pen; an image advances it by its width and 4.
  EXPECT_EQ(p.Text("c").rect.left, afterB + 20);

  // An image that does not fit goes to the next line without changing the line height.
  Pass wrap = Layout("<h1>abcdefghijklmno</h1><img0>x", {0, 0, 200, 400});
  // The heading text ends at 3 + 15*12 = 183, and the image, 20 with its gap, would pass 197, so
  // it goes to x 3 on the line at 2 + 32.
  EXPECT_EQ(wrap.surface.pictures, (std::vector<Picture>{{'i', 0, 3, 2 + 32}}));
  // "x" follows the image at 3 + 20, in a line still 32 high.
  EXPECT_EQ(wrap.Text("x").rect, (MarkupRect{23, 34, 197, 66}));
}

TEST(MarkupLayout, HugeTagNumbersDoNotOverflow) {
  // Markup can come from what a user typed into the sender fields.
  Pass p = Layout("<tab2147483647>x<rtab2147483647>y<newline2147483647><newline2147483647>z<button>w</button>");
  // Positions and tab stops that would pass the 32-bit range are held at INT32_MAX instead of
  // wrapping round.
  EXPECT_EQ(p.Text("x").rect.left, INT32_MAX);
  EXPECT_EQ(p.Text("z").rect.top, INT32_MAX);
  EXPECT_EQ(p.bottom, INT32_MAX);
  EXPECT_EQ(p.control.links[0].rect.bottom, INT32_MAX);
}

TEST(MailRecipients, SplitAtSemicolons) {
  EXPECT_EQ(SplitMailRecipients("a@b.de"), (V{"a@b.de"}));
  EXPECT_EQ(SplitMailRecipients("a@b.de;c@d.de"), (V{"a@b.de", "c@d.de"}));
  // A trailing semicolon adds no entry, but two in a row give an empty one between them.
  EXPECT_EQ(SplitMailRecipients("a@b.de;c@d.de;"), (V{"a@b.de", "c@d.de"}));
  EXPECT_EQ(SplitMailRecipients("a@b.de;;c@d.de"), (V{"a@b.de", "", "c@d.de"}));
  EXPECT_EQ(SplitMailRecipients(";"), (V{""}));
  EXPECT_EQ(SplitMailRecipients(""), (V{}));
  // At most 20 entries are returned, here the 20 empty ones before "x".
  EXPECT_EQ(SplitMailRecipients(std::string(25, ';') + "x").size(), 20u);
  std::string many;
  for (int i = 0; i < 19; ++i) many += "r" + std::to_string(i) + ";";
  // The twentieth entry is "last", and whatever follows it is dropped.
  EXPECT_EQ(SplitMailRecipients(many + "last;extra").back(), "last");
  EXPECT_EQ(SplitMailRecipients(many + "last").back(), "last");
}

}  // namespace
}  // namespace ui
