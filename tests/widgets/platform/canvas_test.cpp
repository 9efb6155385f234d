/*
 * Checks the drawing layer against raster images of known resolution: each test builds a white
 * QImage with its dots per metre set, wraps it in a Canvas, draws text, shapes or a picture, and
 * then reads single pixels or the bounding box of all non-white ink. Font sizes are given in
 * tenths of a point and must become pixel heights that follow the image's resolution. Drawing
 * happens inside an inner block, or after the painter is ended by hand, and pixels are read only
 * afterwards. Picture tests load files from the test data folder and expect every refused file to
 * leave the picture empty.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "platform/picture.h"

namespace {

using platform::Canvas;
using platform::Font;
using platform::Rect;
namespace dt = platform::dt;

// A white image at a fixed resolution, so point sizes give known pixel heights.
QImage WhiteImage(int w, int h, int dpi) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  // Dots per metre from dots per inch, an inch being 0.0254 m, rounded half up: 300 dpi gives
  // 11811.02 + 0.5, stored as 11811, which the canvas reads back as 300 dpi.
  const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  return img;
}

// Bounding box of every pixel that is not white; empty rect when there is none.
Rect Ink(const QImage& img) {
  // Starts inverted (left and top at the far edge, right and bottom at -1) so the first ink pixel
  // sets all four edges; right still below zero means no ink and selects the empty rect.
  Rect r{img.width(), img.height(), -1, -1};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  if (r.right < 0) return Rect{};
  return r;
}

TEST(CanvasFont, PointSizeFollowsDeviceResolution) {
  struct Case {
    int dpi;
    int tenths;
    int pixels;
  } cases[] = {{96, 70, 9}, {300, 120, 50}, {600, 120, 100}, {600, 60, 50}, {300, 90, 38}};
  for (const auto& c : cases) {
    QImage img = WhiteImage(10, 10, c.dpi);
    Canvas canvas(img);
    EXPECT_EQ(c.dpi, canvas.DpiY());
    EXPECT_EQ(c.pixels, Font::CreatePointFont(c.tenths, "Courier New", canvas).PixelHeight())
        << c.dpi << " dpi, " << c.tenths << " tenths";
  }
}

TEST(CanvasFont, ReplacementFacesAreScalableAndKeepTheirMetrics) {
  QImage img = WhiteImage(10, 10, 300);
  Canvas canvas(img);
  // Each face must resolve to a smoothly scalable font that is not a bitmap font; on failure the
  // message names the family actually chosen.
  for (const char* face : {"Courier New", "Arial", "Small Fonts", "MS Sans Serif", "MS Shell Dlg"}) {
    const QFontInfo info(Font::CreatePointFont(100, face, canvas).GetQFont());
    EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()))
        << face << " -> " << info.family().toStdString();
    EXPECT_FALSE(QFontDatabase::isBitmapScalable(info.family(), info.styleName())) << face;
  }
  // The Courier New stand-in is monospaced, like the original the form boxes were sized for.
  canvas.SetFont(Font::CreatePointFont(120, "Courier New", canvas));
  // Equal widths for the narrowest and a wide letter show the face is monospaced.
  EXPECT_EQ(canvas.GetTextExtent("iiii").cx, canvas.GetTextExtent("MMMM").cx);
  const auto normal = canvas.GetTextExtent("Muster").cx;
  // Weight 700 must be reported and honoured, yet leave the width of the same word unchanged.
  canvas.SetFont(canvas.GetFont().WithWeight(platform::kFontWeightBold));
  EXPECT_EQ(700, canvas.GetFont().Weight());
  EXPECT_TRUE(QFontInfo(canvas.GetFont().GetQFont()).bold());
  EXPECT_EQ(normal, canvas.GetTextExtent("Muster").cx);
}

TEST(CanvasText, HorizontalAlignmentAndVerticalCentring) {
  // The box spans x 100 to 500 and y 50 to 150, so its vertical centre is 100 and its horizontal
  // centre 300; tolerances are in pixels at 300 dpi.
  const Rect box{100, 50, 500, 150};
  struct Case {
    unsigned flags;
    const char* name;
  } cases[] = {{dt::kLeft, "left"}, {dt::kCenter, "centre"}, {dt::kRight, "right"}};
  for (const auto& c : cases) {
    QImage img = WhiteImage(600, 200, 300);
    {
      Canvas canvas(img);
      canvas.SetBkMode(platform::BkMode::kTransparent);
      canvas.SetFont(Font::CreatePointFont(120, "Arial", canvas));
      Rect r = box;
      canvas.DrawText("HHHH", r, c.flags | dt::kSingleLine | dt::kVCenter | dt::kNoPrefix);
    }
    const Rect ink = Ink(img);
    ASSERT_GT(ink.Width(), 0) << c.name;
    // Capital H has no descender, so the middle of its ink is the middle of the cap height.
    const int centreY = (ink.top + ink.bottom) / 2;
    EXPECT_NEAR(100, centreY, 6) << c.name;  // cap height centred in the box, give or take
    if (c.flags == dt::kLeft) {
      EXPECT_NEAR(box.left, ink.left, 6);
    } else if (c.flags == dt::kCenter) {
      EXPECT_NEAR((box.left + box.right) / 2, (ink.left + ink.right) / 2, 3);
    } else {
      EXPECT_NEAR(box.right, ink.right, 6);
    }
  }
}

TEST(CanvasText, SingleLineIsClippedToTheBoxUnlessNoClip) {
  // The box is only 40 by 20 pixels; 20 points at 96 dpi are about 27 pixels high, so the text
  // overflows in height as well as width.
  const Rect box{20, 20, 60, 40};
  for (bool noClip : {false, true}) {
    QImage img = WhiteImage(400, 100, 96);
    {
      Canvas canvas(img);
      canvas.SetFont(Font::CreatePointFont(200, "Arial", canvas));
      canvas.SetBkMode(platform::BkMode::kTransparent);
      Rect r = box;
      canvas.DrawText("Ein viel zu langer Text", r, dt::kSingleLine | dt::kVCenter | (noClip ? dt::kNoClip : 0u));
    }
    const Rect ink = Ink(img);
    if (noClip) {
      // With clipping off, the ink must reach at least 50 pixels past the box's right edge.
      EXPECT_GT(ink.right, box.right + 50);
    } else {
      EXPECT_GE(ink.left, box.left);
      EXPECT_LE(ink.right, box.right);
      EXPECT_GE(ink.top, box.top);
      EXPECT_LE(ink.bottom, box.bottom);
    }
  }
}

TEST(CanvasText, WordBreakAndMeasuringOnly) {
  QImage img = WhiteImage(400, 400, 96);
  Canvas canvas(img);
  canvas.SetFont(Font::CreatePointFont(100, "Arial", canvas));
  // Xg spans ascender and descender, giving the per-line height kCalcRect is expected to report.
  const int line = canvas.GetTextExtent("Xg").cy;

  // A box of zero height: measuring moves its bottom down by the text's height and its right edge
  // to the text's width, and returns the height.
  Rect calc{10, 10, 400, 10};
  const int oneLine = canvas.DrawText("Erste Zeile", calc, dt::kCalcRect | dt::kWordBreak | dt::kNoPrefix);
  EXPECT_EQ(line, oneLine);
  EXPECT_EQ(10 + line, calc.bottom);
  EXPECT_NEAR(canvas.GetTextExtent("Erste Zeile").cx, calc.Width(), 1);

  Rect twoLines{10, 10, 400, 10};
  EXPECT_EQ(2 * line, canvas.DrawText("Erste\nZweite", twoLines, dt::kCalcRect | dt::kWordBreak | dt::kNoPrefix));

  // A narrow box wraps at the blanks.
  const int narrow = canvas.GetTextExtent("Musterstrasse").cx + 2;
  Rect wrapped{10, 10, 10 + narrow, 10};
  EXPECT_EQ(3 * line, canvas.DrawText("Musterstrasse Musterstrasse Musterstrasse", wrapped,
                                      dt::kCalcRect | dt::kWordBreak | dt::kNoPrefix));
  // Ending the painter flushes all drawing; an image with no ink proves kCalcRect only measured.
  canvas.Painter().end();
  EXPECT_EQ(0, Ink(img).Width()) << "measuring must not draw";
}

TEST(CanvasText, AmpersandIsDrawnWithNoPrefix) {
  QImage img = WhiteImage(10, 10, 96);
  Canvas canvas(img);
  canvas.SetFont(Font::CreatePointFont(100, "Arial", canvas));
  Rect withPrefix{0, 0, 300, 30};
  Rect noPrefix{0, 0, 300, 30};
  // Without kNoPrefix the doubled ampersand stands for one drawn ampersand, so the width matches
  // M&M; with it both are drawn.
  canvas.DrawText("M&&M", withPrefix, dt::kCalcRect | dt::kSingleLine);
  canvas.DrawText("M&&M", noPrefix, dt::kCalcRect | dt::kSingleLine | dt::kNoPrefix);
  // Widths are rounded up by one pixel at most; an ampersand is far wider than that.
  EXPECT_NEAR(canvas.GetTextExtent("M&M").cx, withPrefix.Width(), 1);
  EXPECT_NEAR(canvas.GetTextExtent("M&&M").cx, noPrefix.Width(), 1);
}

TEST(CanvasText, UmlautsOfCodePage1252AreDrawn) {
  QImage img = WhiteImage(10, 10, 96);
  Canvas canvas(img);
  canvas.SetFont(Font::CreatePointFont(100, "Arial", canvas));
  // "\xFC" is one byte in the model text; the same width as the Unicode letter proves the decoding.
  EXPECT_EQ(canvas.GetTextExtent("M\xFCnchen").cx,
            QFontMetrics(canvas.GetFont().GetQFont(), &img).horizontalAdvance(QString::fromUtf8("München")));
}

// A 2-pixel red pen paints border rows 10 and 11; blue fill starts at 12; the right and bottom
// edges are exclusive, so (29,19) is border and (30,20) is white. The black rectangle is filled
// black and ends before x = 5.
TEST(CanvasShapes, RectangleBorderInPenInsideInBrushRightBottomExclusive) {
  QImage img = WhiteImage(40, 40, 96);
  {
    Canvas canvas(img);
    canvas.SetPen(platform::Rgb(255, 0, 0), 2);
    canvas.SetBrush(platform::Rgb(0, 0, 255));
    canvas.Rectangle(Rect{10, 10, 30, 20});
    canvas.SelectBlackPenAndBrush();
    canvas.Rectangle(Rect{0, 30, 5, 35});
  }
  EXPECT_EQ(qRgb(255, 0, 0), img.pixel(10, 10));
  EXPECT_EQ(qRgb(255, 0, 0), img.pixel(11, 11));
  EXPECT_EQ(qRgb(255, 0, 0), img.pixel(29, 19));
  EXPECT_EQ(qRgb(0, 0, 255), img.pixel(12, 12));
  EXPECT_EQ(qRgb(0, 0, 255), img.pixel(27, 17));
  EXPECT_EQ(qRgb(255, 255, 255), img.pixel(30, 20));
  EXPECT_EQ(qRgb(255, 255, 255), img.pixel(9, 9));
  EXPECT_EQ(qRgb(0, 0, 0), img.pixel(2, 32));
  EXPECT_EQ(qRgb(255, 255, 255), img.pixel(5, 32));
}

TEST(CanvasShapes, LineInPenColour) {
  QImage img = WhiteImage(20, 20, 96);
  {
    Canvas canvas(img);
    canvas.SetPen(platform::Rgb(0, 128, 0));
    canvas.MoveTo(2, 5);
    canvas.LineTo(15, 5);
  }
  // A 1-pixel line along y = 5 leaves the row two below white.
  EXPECT_EQ(qRgb(0, 128, 0), img.pixel(8, 5));
  EXPECT_EQ(qRgb(255, 255, 255), img.pixel(8, 7));
}

TEST(Picture, LoadsGifAndJpegAndRejectsBrokenFiles) {
  platform::Picture pic;
  ASSERT_TRUE(pic.Load(BORVENDA_TEST_DATA "/platform/red_blue.gif"));
  EXPECT_EQ(4, pic.GetWidth());
  EXPECT_EQ(1, pic.GetHeight());
  ASSERT_TRUE(pic.Load(BORVENDA_TEST_DATA "/platform/red_blue.jpg"));
  EXPECT_EQ(20, pic.GetWidth());
  EXPECT_EQ(10, pic.GetHeight());
  // An empty path, a missing file and a truncated GIF all fail after a successful load, and each
  // failure must also drop the earlier picture.
  for (const char* bad :
       {BORVENDA_TEST_DATA "/platform/truncated.gif", BORVENDA_TEST_DATA "/platform/missing.gif", ""}) {
    EXPECT_FALSE(pic.Load(bad)) << bad;
    EXPECT_TRUE(pic.IsNull());
    EXPECT_EQ(0, pic.GetWidth());
  }
}

// What is not a regular file is refused at once: a FIFO in a picture's place would hang the decoder.
TEST(Picture, OnlyARegularFileIsRead) {
  // The process id in the folder name keeps test processes running at the same time apart.
  const std::string folder = testing::TempDir() + "picture_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::string fifo = folder + "/rohr.gif";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
  platform::Picture pic;
  ASSERT_TRUE(pic.Load(BORVENDA_TEST_DATA "/platform/red_blue.gif"));
  // A FIFO, a directory and a character device, each refused after a good picture was loaded.
  for (const std::string& path : {fifo, folder, std::string("/dev/zero")}) {
    EXPECT_FALSE(pic.Load(path)) << path;
    EXPECT_TRUE(pic.IsNull()) << path;
  }
  std::filesystem::remove_all(folder);
}

TEST(Picture, DrawnStretchedWithoutSmoothing) {
  platform::Picture pic;
  ASSERT_TRUE(pic.Load(BORVENDA_TEST_DATA "/platform/red_blue.gif"));
  QImage img = WhiteImage(100, 50, 96);
  {
    Canvas canvas(img);
    // The 4 by 1 picture is stretched to 80 by 20, so each source pixel becomes a block 20 pixels
    // wide; the ink must match the target rect exactly.
    canvas.DrawPicture(pic, Rect{10, 10, 90, 30});
  }
  EXPECT_EQ((Rect{10, 10, 90, 30}), Ink(img));
  // Left half red, right half blue, with no blended column at the seam.
  EXPECT_EQ(qRgb(255, 0, 0), img.pixel(49, 20));
  EXPECT_EQ(qRgb(0, 0, 255), img.pixel(50, 20));
  EXPECT_EQ(qRgb(255, 0, 0), img.pixel(10, 10));
  EXPECT_EQ(qRgb(0, 0, 255), img.pixel(89, 29));
}

}  // namespace
