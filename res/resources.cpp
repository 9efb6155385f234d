/*
 * Builds the program's cursors and bitmaps in code from character rows and drawing steps.
 * LoadBitmap picks a builder by resource number: the check-mark strip is drawn here, and the row
 * pictures, toolbar strip and about picture come from the other resource files. Any other number
 * gives a null image. LoadCursor finds the number in the cursor table, renders its rows to a 32 ×
 * 32 image and pairs that image with the table's hot spot.
 */
#include "res/resources.h"

#include <QPixmap>
#include <array>
#include <string_view>

#include "res/toolbars.h"

namespace res {
namespace {

// Cursor pictures: 'X' black, '.' white, anything else transparent.
struct CursorTable {
  int id;
  int hotX, hotY;
  // The array always has 32 rows, but a table may list fewer. The hand lists 22, so rows 22 to 31
  // are empty views and come out fully transparent.
  std::array<std::string_view, 32> rows;
};

// The hand's hot spot (5, 0) is the first 'X' of row 0, the tip of the finger.
constexpr CursorTable kCursors[] = {
    {kIdcLinkHand,
     5,
     0,
     {
         "     XX                         ", "    X..X                        ", "    X..X                        ",
         "    X..X                        ", "    X..X                        ", "    X..XXX                      ",
         "    X..X..XXX                   ", "    X..X..X..XX                 ", "    X..X..X..X.X                ",
         "XXX X..X..X..X..X               ", "X..XX..........X.X              ", "X...X............X              ",
         " X...............X              ", "  X..............X              ", "  X..............X              ",
         "   X.............X              ", "   X............X               ", "    X...........X               ",
         "    X..........X                ", "     X.........X                ", "     X.........X                ",
         "     XXXXXXXXXXX                ",
     }},
};

QImage CursorImage(const CursorTable& t) {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < 32; ++y) {
    const std::string_view row = t.rows[static_cast<size_t>(y)];
    // A row shorter than 32 characters stops early, so its remaining pixels keep the transparent
    // fill.
    for (int x = 0; x < 32 && x < static_cast<int>(row.size()); ++x) {
      if (row[x] == 'X') img.setPixel(x, y, qRgb(0, 0, 0));
      if (row[x] == '.') img.setPixel(x, y, qRgb(255, 255, 255));
    }
  }
  return img;
}

// Three 13 × 13 boxes: black outer frame, grey and light-grey sunken edge, white inside;
// the second with a black tick, the third with a grey one.
QImage CheckMarks() {
  constexpr std::string_view kTick[] = {
      "      X", "     XX", "X   XXX", "XX XXX ", "XXXXX  ", " XXX   ", "  X    ",
  };
  const QRgb black = qRgb(0, 0, 0), grey = qRgb(128, 128, 128), light = qRgb(192, 192, 192),
             white = qRgb(255, 255, 255);
  QImage img(39, 13, QImage::Format_RGB32);
  for (int box = 0; box < 3; ++box) {
    // Each box is 13 pixels wide, so the boxes start at x 0, 13 and 26.
    const int x0 = box * 13;
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 13; ++x) {
        QRgb c = white;
        // The outer ring is tested first, so its corners stay black. Column and row 1 are tested
        // before 11, so pixel (1, 11) becomes grey.
        if (x == 0 || y == 0 || x == 12 || y == 12)
          c = black;
        else if (x == 1 || y == 1)
          c = grey;
        else if (x == 11 || y == 11)
          c = light;
        img.setPixel(x0 + x, y, c);
      }
    }
    // Box 0 stays empty, and the tick colour depends on the box: black for box 1, grey for box 2.
    if (box == 0) continue;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x)
        if (kTick[y][x] == 'X') img.setPixel(x0 + 3 + x, 3 + y, box == 1 ? black : grey);
  }
  return img;
}

}  // namespace

QImage RowPictures();          // row_pictures.cpp
QImage MainToolbarPictures();  // toolbar_pictures.cpp
QImage AboutBitmap();          // about_bitmap.cpp

QImage LoadBitmap(int id) {
  switch (id) {
    case kIdbCheckMarks:
      return CheckMarks();
    case kIdbRowPictures:
      return RowPictures();
    case kIdbMainToolbar:
      return MainToolbarPictures();
    case kIdbAbout:
      return AboutBitmap();
    default:
      return {};
  }
}

std::optional<QCursor> LoadCursor(int id) {
  for (const CursorTable& t : kCursors) {
    // The hot spot is handed to QCursor together with the picture, so clicks register at the
    // fingertip rather than the image corner.
    if (t.id == id) return QCursor(QPixmap::fromImage(CursorImage(t)), t.hotX, t.hotY);
  }
  return std::nullopt;
}

}  // namespace res
