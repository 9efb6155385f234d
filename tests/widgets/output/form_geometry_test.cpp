// Where the preview and the printed page put boxes and texts, at fixed resolutions.

#include <gtest/gtest.h>
#include <algorithm>

#include <QDir>
#include <QImage>

#include "form/layout.h"
#include "output/form_drawing.h"
#include "output/form_preview.h"
#include "output/layout_drawing.h"
#include "output/print_job.h"
#include "output/text_fit.h"
#include "picture_file.h"
#include "test_support.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

using output::FormPreview;
using output_test::DarkInk;
using output_test::PictureFile;
using output_test::WhiteImage;
using platform::Canvas;
using platform::Rect;

// Paints the background before the item so the form's fields lie over the picture. Each call wraps
// the same image in a fresh Canvas, which lets the tests call it twice in a row and count how
// often the picture is decoded.
void Render(FormPreview& preview, QImage& image) {
  Canvas canvas(image);
  preview.PaintBackground(canvas);
  preview.DrawItem(canvas);
}

// The scale is min(clientW / picW, clientH / picH), capped at 1, and the leftover space is split
// evenly with integer halves. First case: min(400/800, 600/1131) = 0.5, so the height is
// trunc(565.5) = 565 and top = (600 - 565) / 2 = 17. Third case: width trunc(800 * 500/1131) =
// 353, so left = (800 - 353) / 2 = 223.
TEST(PreviewGeometry, ScaleAndCentring) {
  struct Case {
    int clientW, clientH, picW, picH;
    double scale;
    int left, top, scaledW, scaledH;
  } cases[] = {
      {400, 600, 800, 1131, 0.5, 0, 17, 400, 565},            // shrunk to the width, centred vertically
      {1000, 1300, 800, 1131, 1.0, 100, 84, 800, 1131},       // never enlarged, centred both ways
      {800, 500, 800, 1131, 500.0 / 1131, 223, 0, 353, 500},  // shrunk to the height
  };
  for (const auto& c : cases) {
    PictureFile pic(c.picW, c.picH);
    FormPreview preview;
    // Blue fill, so the area outside the picture differs both from the white image and from the
    // picture's own white pixels.
    preview.SetFillColor(platform::Rgb(0, 0, 255));
    preview.SetClientSize(c.clientW, c.clientH);
    preview.SetBackground(pic.Path());
    QImage image = WhiteImage(c.clientW, c.clientH, 96);
    Render(preview, image);
    EXPECT_DOUBLE_EQ(c.scale, preview.GetScale());
    EXPECT_EQ(c.left, preview.GetPictureLeft());
    EXPECT_EQ(c.top, preview.GetPictureTop());
    // The picture's corner pixel lands at the computed corner; the area beside it is the fill colour.
    EXPECT_EQ(qRgb(255, 255, 0), image.pixel(c.left, c.top)) << c.clientW << "x" << c.clientH;
    // The last pixel of the scaled picture sits at left + scaledW - 1 and top + scaledH - 1; the
    // test expects the picture to be white there.
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(c.left + c.scaledW - 1, c.top + c.scaledH - 1));
    // Each check beside the picture runs only where a gap exists. In the first case left is 0, and
    // in the third case top is 0.
    if (c.left > 0) {
      EXPECT_EQ(qRgb(0, 0, 255), image.pixel(c.left - 1, c.top));
    }
    if (c.top > 0) {
      EXPECT_EQ(qRgb(0, 0, 255), image.pixel(c.left, c.top - 1));
    }
    // In the first case 17 + 565 = 582 < 600, so the row just below the picture must already be
    // fill colour.
    if (c.top + c.scaledH < c.clientH) {
      EXPECT_EQ(qRgb(0, 0, 255), image.pixel(c.left, c.top + c.scaledH));
    }
  }
}

TEST(PreviewGeometry, MapToPreviewTruncatesMillimetresIntoThePicture) {
  PictureFile pic(800, 1131);
  FormPreview preview;
  // Before any picture: millimetres taken as pixels.
  EXPECT_EQ((Rect{41, 119, 172, 124}), preview.MapToPreview(41, 119, 172, 124));
  preview.SetClientSize(400, 600);
  preview.SetBackground(pic.Path());
  QImage image = WhiteImage(400, 600, 96);
  Render(preview, image);
  // x = trunc(41 * 400 / 210) = 78; y = 17 + trunc(119 * 565.5 / 297) = 17 + 226.
  EXPECT_EQ((Rect{78, 243, 327, 253}), preview.MapToPreview(41, 119, 172, 124));
  // The whole sheet maps to the whole scaled picture: right = trunc(210 * 400 / 210) = 400, bottom
  // = 17 + trunc(297 * 565.5 / 297) = 582.
  EXPECT_EQ((Rect{0, 17, 400, 582}), preview.MapToPreview(0, 0, 210, 297));
}

// Sizes follow the 210:297 ratio, truncated: 500 * 210 / 297 = 353.5 gives 353, and 800 * 297 /
// 210 = 1131.4 gives 1131. A zero height gives a zero width.
TEST(PreviewGeometry, FitToA4AndThePngHeight) {
  EXPECT_EQ(353, FormPreview::A4WidthForHeight(500));
  EXPECT_EQ(0, FormPreview::A4WidthForHeight(0));
  EXPECT_EQ(1131, FormPreview::A4HeightForWidth(800));
}

TEST(PreviewBackground, DecodedOnlyAfterAChangeAndAWhitePageWhenAPictureFails) {
  PictureFile pic(800, 1131);
  FormPreview preview;
  preview.SetClientSize(400, 600);
  preview.SetBackground(pic.Path());
  QImage image = WhiteImage(400, 600, 96);
  Render(preview, image);
  // A second render with nothing changed must reuse the decoded buffer rather than decode the file
  // again.
  Render(preview, image);
  EXPECT_EQ(1, preview.GetRenderCount()) << "a repaint copies the buffer";
  EXPECT_FALSE(preview.IsPictureMissing());
  preview.SetForm(ComposedForm(Nachnahmebrief));
  Render(preview, image);
  EXPECT_EQ(1, preview.GetRenderCount()) << "a new form is drawn over the same background";

  // The previous form's picture must not stay under the new form's fields: a white A4 page
  // of the blank size takes its place, scaled to the new client size.
  preview.SetBackground("/nonexistent/picture.gif");
  // Changing both the background and the client size must produce exactly one new render, which
  // raises the count to 2.
  preview.SetClientSize(200, 300);
  Render(preview, image);
  EXPECT_EQ(2, preview.GetRenderCount());
  EXPECT_TRUE(preview.IsPictureMissing());
  EXPECT_DOUBLE_EQ(std::min(200.0 / FormPreview::kBlankPageWidth, 300.0 / FormPreview::kBlankPageHeight),
                   preview.GetScale());
  EXPECT_EQ(200, preview.GetBuffer().width());
  const int middleX = 100;
  const int middleY = 150;
  // The buffer's alpha byte is forced to opaque before the comparison, so only the colour has to
  // be white.
  EXPECT_EQ(qRgb(255, 255, 255), preview.GetBuffer().pixel(middleX, middleY) | 0xff000000u);

  // A preview whose very first background already fails still gets a buffer the width of its
  // client area.
  FormPreview none;
  none.SetBackground("/nonexistent/picture.gif");
  none.SetClientSize(100, 100);
  Render(none, image);
  EXPECT_TRUE(none.IsPictureMissing());
  EXPECT_EQ(100, none.GetBuffer().width());
}

TEST(PreviewDrawing, TextsLandInTheirMappedBoxesAndModeRowsFollowTheMode) {
  PictureFile pic(800, 1131);
  ComposedForm layout(Inkassobeleg);
  layout.SetValue("INHABER", "Erika Beispiel");
  const LayoutRow& inhaber = layout.GetRow(0);
  // The row index is checked by its key before its box is used, so a reordered layout fails here
  // rather than testing the wrong box.
  const LayoutRow& black = layout.GetRow(7);
  ASSERT_STREQ("BLACKRECT", black.key);

  for (int mode : {0, 1}) {
    FormPreview preview;
    preview.SetClientSize(800, 1131);
    preview.SetBackground(pic.Path());
    layout.SetMode(mode);
    preview.SetForm(layout);
    QImage image = WhiteImage(800, 1131, 96);
    Render(preview, image);
    const Rect box = preview.MapToPreview(inhaber.left, inhaber.top, inhaber.right, inhaber.bottom);
    // All dark ink in the top 200 pixel rows is taken as the INHABER text. It must start no more
    // than 3 pixels right of the box's left edge, that is, be left-aligned.
    const Rect ink = DarkInk(image, Rect{0, 0, 800, 200});
    ASSERT_GT(ink.Width(), 0);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.left, box.left + 3);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.bottom, box.bottom);
    const Rect blackBox = preview.MapToPreview(black.left, black.top, black.right, black.bottom);
    // The centre of the black box: filled black in mode 1 only, untouched white in mode 0.
    const QRgb centre = image.pixel((blackBox.left + blackBox.right) / 2, (blackBox.top + blackBox.bottom) / 2);
    EXPECT_EQ(mode == 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255), centre) << "mode " << mode;
  }
}

TEST(FieldText, BrokenTextCentredWhenShortAndFromTheTopWhenItFillsTheBox) {
  QImage probe = WhiteImage(10, 10, 96);
  Canvas measure(probe);
  measure.SetFont(platform::Font::CreatePixelFont(20, "Arial"));
  const int line = measure.GetTextExtent("Xg").cy;
  Rect calc{0, 0, 390, 0};
  // c2 is the height the two lines need at the box's inner width of 390 (400 - 10). Every case is
  // set relative to it.
  const int c2 = measure.DrawText("HHH\nHHH", calc, platform::dt::kCalcRect | platform::dt::kWordBreak);
  ASSERT_GE(c2, 2 * line);

  struct Case {
    int boxHeight;
    bool centred;
  } cases[] = {{10 * line, true}, {c2 + 5, true}, {c2 + 4, false}, {c2, false}};
  for (const auto& c : cases) {
    const Rect box{10, 10, 400, 10 + c.boxHeight};
    QImage img = WhiteImage(420, 20 + c.boxHeight, 96);
    {
      Canvas canvas(img);
      canvas.SetFont(platform::Font::CreatePixelFont(20, "Arial"));
      canvas.SetBkMode(platform::BkMode::kTransparent);
      // The "<br>" in the field text must break the line just as "\n" does in the reference
      // drawing.
      output::DrawFieldText(canvas, box, "HHH<br>HHH", 0);
    }
    // Reference: the same two lines drawn from the top of the box.
    QImage ref = WhiteImage(420, 20 + c.boxHeight, 96);
    {
      Canvas canvas(ref);
      canvas.SetFont(platform::Font::CreatePixelFont(20, "Arial"));
      canvas.SetBkMode(platform::BkMode::kTransparent);
      Rect r = box;
      canvas.DrawText("HHH\nHHH", r, platform::dt::kWordBreak | platform::dt::kNoPrefix);
    }
    // The vertical shift is the difference between the tops of the two inks, so font metrics
    // cancel out.
    const int shift = DarkInk(img).top - DarkInk(ref).top;
    EXPECT_EQ(c.centred ? (c.boxHeight - c2) / 2 : 0, shift) << "box height " << c.boxHeight;
    EXPECT_GT(DarkInk(img).Height(), line) << "two lines below each other";
  }
}

TEST(FieldText, SingleLineCentredVerticallyAndCutAtTheBox) {
  const Rect box{50, 20, 150, 60};
  QImage img = WhiteImage(400, 100, 96);
  {
    Canvas canvas(img);
    canvas.SetFont(platform::Font::CreatePixelFont(20, "Arial"));
    canvas.SetBkMode(platform::BkMode::kTransparent);
    output::DrawFieldText(canvas, box, "HHHHHHHHHHHHHHHHHHHHHHHHHH", 0);
  }
  const Rect ink = DarkInk(img);
  EXPECT_GE(ink.left, box.left);
  EXPECT_LE(ink.right, box.right) << "cut at the box's right edge";
  // The ink must reach within 15 pixels of the right edge, so the text is cut at the box and not
  // dropped or shortened early.
  EXPECT_GT(ink.right, box.right - 15) << "the text runs up to the edge";
  EXPECT_NEAR((box.top + box.bottom) / 2, (ink.top + ink.bottom) / 2, 3);
}

TEST(DigitBoxes, OneCharacterPerCellLeadingBlanksEmpty) {
  // Cells are width / count wide; what is left over at the right stays empty.
  struct Case {
    int width;
    int cell;
  } cases[] = {{80, 20}, {88, 22}, {90, 22}};
  for (const auto& c : cases) {
    const Rect box{10, 10, 10 + c.width, 50};
    QImage img = WhiteImage(200, 60, 96);
    {
      Canvas canvas(img);
      canvas.SetFont(platform::Font::CreatePixelFont(18, "Courier New"));
      canvas.SetBkMode(platform::BkMode::kTransparent);
      // "  14" has two leading blanks, so cells 0 and 1 stay empty and the digits fill cells 2 and
      // 3.
      output::DrawDigitBoxes(canvas, box, "  14", 1);
    }
    for (int i = 0; i < 4; ++i) {
      const Rect cell{box.left + i * c.cell, box.top, box.left + (i + 1) * c.cell, box.bottom};
      const Rect ink = DarkInk(img, cell);
      if (i < 2) {
        EXPECT_EQ(0, ink.Width()) << "blank cell " << i;
      } else {
        ASSERT_GT(ink.Width(), 0) << "cell " << i;
        EXPECT_NEAR((cell.left + cell.right) / 2, (ink.left + ink.right) / 2, 2) << "centred in cell " << i;
      }
    }
    // Everything right of the fourth cell, including the leftover 2 pixels at width 90, must stay
    // free of ink.
    EXPECT_EQ(0, DarkInk(img, Rect{box.left + 4 * c.cell, 0, 200, 60}).Width()) << c.width;
  }
  // Nothing at all for an empty text.
  QImage img = WhiteImage(100, 60, 96);
  {
    Canvas canvas(img);
    output::DrawDigitBoxes(canvas, Rect{0, 0, 100, 60}, "", 0);
  }
  EXPECT_EQ(0, DarkInk(img).Width());
}

TEST(PrintFonts, FiveBoldSizesAtTheDeviceResolution) {
  QImage img = WhiteImage(10, 10, 300);
  Canvas canvas(img);
  // The pixel height is points * 300 / 72, rounded to the nearest pixel: 10 pt is 41.67, which
  // gives 42, and 9 pt is 37.5, which gives 38.
  const auto fonts = output::CreatePrintFonts(canvas);
  ASSERT_EQ(5u, fonts.size());
  // 12, 10, 9, 8 and 6 points at 300 dpi: em heights 50, 42, 38, 33 and 25 pixels.
  const int expected[] = {50, 42, 38, 33, 25};
  for (size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_EQ(platform::kFontWeightBold, fonts[i].Weight());
    EXPECT_EQ(expected[i], fonts[i].PixelHeight());
  }
}

// The one routine at a fixed resolution, with the page's mapping: every text lies wholly inside
// its box, the black box is filled in its mode only, and the outline style draws every box.
TEST(LayoutDrawing, TextsWhollyInTheirBoxesAtAFixedResolution) {
  constexpr int kDpi = 300;
  ComposedForm layout(Auslandsbeleg);
  layout.SetValue("ABS_NAME1", "Holzspielwaren Gärtner"_cp);
  layout.SetValue("ABS_NAME2", "Müller-Lüdenscheid"_cp);
  layout.SetValue("IBAN_BIC", "IBAN: DE02 1203 0000 0000 2020 51    BIC: OSDDDE81XXX");
  layout.SetValue("INWORTEN", "siebzehnmillionensiebenhundertsiebenundsiebzigtausendsiebenhundertsiebenundsiebzig");
  layout.SetValue("VERW1", "Rechnung 2026-118");
  const auto map = [](const LayoutRow& r) {
    return output::CPrintJob::MapMillimetres(r.left, r.top, r.right, r.bottom, kDpi, kDpi, 0, 0);
  };
  // 210 mm by 100 mm at 300 dpi: 210 * 3000 / 254 = 2480 pixels wide, and 100 * 3000 / 254 = 1181
  // pixels high.
  QImage image = WhiteImage(210 * kDpi * 10 / 254, 100 * kDpi * 10 / 254, kDpi);
  {
    Canvas canvas(image);
    const auto fonts = output::CreatePrintFonts(canvas);
    output::TextFitter fitter;
    output::FittedFonts fitted(fitter, fonts, layout);
    output::DrawLayout(canvas, layout, map, fitted, output::LayoutStyle{});
  }
  for (int i = 0; i < layout.GetCount(); ++i) {
    const Rect box = map(layout.GetRow(i));
    // A little beyond the box's sides, where a text running over its edge would show.
    const Rect around{box.left - 30, box.top, box.right + 30, box.bottom};
    const Rect ink = DarkInk(image, around);
    // A row with an empty value must leave no ink even in the widened area.
    if (layout.GetValue(i).empty()) {
      EXPECT_EQ(0, ink.Width()) << layout.GetKey(i);
      continue;
    }
    ASSERT_GT(ink.Width(), 0) << layout.GetKey(i);
    EXPECT_GE(ink.left, box.left) << layout.GetKey(i);
    EXPECT_LE(ink.right, box.right) << layout.GetKey(i);
    EXPECT_GE(ink.top, box.top) << layout.GetKey(i);
    EXPECT_LE(ink.bottom, box.bottom) << layout.GetKey(i);
    // The whole text, not its first part: the ink reaches well past the middle of a long one.
    if (layout.GetValue(i).size() > 20) {
      EXPECT_GT(ink.Width(), box.Width() / 2) << layout.GetKey(i);
    }
  }

  // Inkassobeleg: the black box only in mode 1; outlines: every row's box edge is ink.
  const FormLayout& voucher = GetFormLayout(Inkassobeleg);
  const LayoutRow& black = voucher.GetRow(7);
  ASSERT_STREQ("BLACKRECT", black.key);
  for (int mode : {0, 1}) {
    QImage img = WhiteImage(image.width(), image.height(), kDpi);
    Canvas canvas(img);
    output::FixedFont font(platform::Font::CreatePointFont(50, "Arial", canvas));
    ComposedForm empty(Inkassobeleg);
    empty.SetMode(mode);
    // An empty form is enough here, since only the black box's centre is checked.
    output::DrawLayout(canvas, empty, map, font, output::LayoutStyle{});
    const Rect b = map(black);
    EXPECT_EQ(mode == 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255),
              img.pixel((b.left + b.right) / 2, (b.top + b.bottom) / 2));
  }
  QImage outlines = WhiteImage(image.width(), image.height(), kDpi);
  {
    Canvas canvas(outlines);
    canvas.SetPen(platform::Rgb(0, 0, 0), 2);
    // The null brush leaves the inside of each box unfilled, so only the 2-pixel pen marks the
    // outline.
    canvas.SetNullBrush();
    output::FixedFont font(platform::Font::CreatePointFont(50, "Arial", canvas));
    output::LayoutStyle style;
    style.rows = output::LayoutStyle::Rows::kOutlines;
    output::DrawLayout(canvas, ComposedForm(Inkassobeleg), map, font, style);
  }
  for (int i = 0; i < voucher.GetCount(); ++i) {
    const Rect b = map(voucher.GetRow(i));
    // Each box's right edge at mid-height is black, while a point 4 pixels inside its bottom-right
    // corner stays white.
    EXPECT_EQ(qRgb(0, 0, 0), outlines.pixel(b.right - 1, (b.top + b.bottom) / 2)) << voucher.GetKey(i);
    EXPECT_EQ(qRgb(255, 255, 255), outlines.pixel(b.right - 4, b.bottom - 4)) << voucher.GetKey(i);
  }
}

TEST(MapToDevice, MillimetresToDotsLessTheUnprintableMargin) {
  struct Case {
    int l, t, r, b, dpi, offX, offY;
    Rect expected;
  } cases[] = {
      {41, 119, 172, 124, 600, 100, 120, {868, 2691, 3962, 2809}},
      {1, 1, 2, 2, 300, 0, 0, {11, 11, 23, 23}},  // 300 * 10 / 254 = 11.8, truncated
      {41, 119, 172, 124, 300, 0, 0, {484, 1405, 2031, 1464}},
      {-5, 10, 20, 30, 300, 50, 50, {0, 68, 186, 304}},  // a negative left edge starts at 0
      {2, 2, 4, 4, 600, 100, 100, {0, 0, 0, 0}},         // inside the margin: everything 0
      {210, 297, 210, 297, 1200, 233, 233, {9688, 13798, 9688, 13798}},
  };
  // A value is converted as trunc(mm * dpi * 10 / 254), then the margin offset is subtracted, and
  // negative results become 0. For example, 41 mm at 600 dpi gives 968 - 100 = 868, and 2 mm at
  // 600 dpi gives 47 - 100, which becomes 0. At 1200 dpi, 297 mm gives 14031 - 233 = 13798.
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, output::CPrintJob::MapMillimetres(c.l, c.t, c.r, c.b, c.dpi, c.dpi, c.offX, c.offY))
        << c.l << "," << c.t << " at " << c.dpi;
  }
}

}  // namespace
