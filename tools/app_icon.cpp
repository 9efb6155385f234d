// Draws the program's icon from one list of shapes, as SVG and as PNG in the sizes a desktop asks
// for, so that the two never drift apart.
//   borvenda_app_icon OUTPUT_FOLDER

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Coordinates on a 256 × 256 canvas.
struct Shape {
  // kRoundRect and kRect both become an SVG rect with rx set to radius; only the PNG path picks a
  // different drawing call for them.
  enum Kind { kRoundRect, kRect, kCircle } kind;
  double x, y, w, h, radius;
  const char* fill;    // "#rrggbb"
  // Both writers test only the first character, so an empty string means no outline and
  // strokeWidth is then ignored.
  const char* stroke;  // "" for none
  double strokeWidth;
};

// The list is built once, on the first call, and both Svg and Png walk it in order, so later
// shapes paint over earlier ones in both outputs.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      // tile in the program colour with a darker rim
      {Shape::kRoundRect, 8, 8, 240, 240, 40, "#fff0c0", "#b8860b", 8},
      // the paper form
      {Shape::kRect, 48, 36, 148, 184, 0, "#ffffff", "#5a5a5a", 6},
      // its header band
      {Shape::kRect, 48, 36, 148, 34, 0, "#c0392b", "", 0},
      // text lines of the address boxes
      {Shape::kRect, 66, 92, 112, 10, 0, "#5a5a5a", "", 0},
      {Shape::kRect, 66, 114, 90, 10, 0, "#5a5a5a", "", 0},
      {Shape::kRect, 66, 136, 102, 10, 0, "#5a5a5a", "", 0},
      // the amount boxes
      {Shape::kRect, 66, 168, 24, 28, 0, "#ffffff", "#5a5a5a", 4},
      {Shape::kRect, 94, 168, 24, 28, 0, "#ffffff", "#5a5a5a", 4},
      {Shape::kRect, 122, 168, 24, 28, 0, "#ffffff", "#5a5a5a", 4},
      // the coin of the cash on delivery
      {Shape::kCircle, 150, 150, 84, 84, 0, "#f1c40f", "#9a7d0a", 8},
      {Shape::kCircle, 172, 172, 40, 40, 0, "#f1c40f", "#9a7d0a", 6},
  };
  return shapes;
}

std::string Svg() {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  char buf[512];
  for (const Shape& s : Shapes()) {
    // The width is written as a whole number, so 8 becomes stroke-width="8".
    std::string stroke = s.stroke[0] ? std::string(" stroke=\"") + s.stroke + "\" stroke-width=\"" +
                                           std::to_string(static_cast<int>(s.strokeWidth)) + "\""
                                     : std::string();
    switch (s.kind) {
      case Shape::kRoundRect:
      case Shape::kRect:
        // Plain rectangles carry radius 0, which gives rx="0" and square corners.
        std::snprintf(buf, sizeof buf,
                      "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"%s\"%s/>\n", s.x, s.y, s.w,
                      s.h, s.radius, s.fill, stroke.c_str());
        break;
      case Shape::kCircle:
        // SVG wants a centre and a radius, so the bounding box is converted: the coin at 150, 150
        // with width 84 becomes cx=192, cy=192, r=42.
        std::snprintf(buf, sizeof buf, "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"%s/>\n", s.x + s.w / 2,
                      s.y + s.h / 2, s.w / 2, s.fill, stroke.c_str());
        break;
    }
    out += buf;
  }
  out += "</svg>\n";
  return out;
}

QImage Png(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // The image starts transparent so the corners outside the rounded tile stay see-through.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Maps the 256-unit canvas onto the requested size; at 16 pixels the factor is 0.0625, so an
  // 8-unit stroke draws 0.5 pixels wide.
  p.scale(size / 256.0, size / 256.0);
  for (const Shape& s : Shapes()) {
    p.setBrush(QColor(s.fill));
    if (s.stroke[0]) {
      p.setPen(QPen(QColor(s.stroke), s.strokeWidth));
    } else {
      p.setPen(Qt::NoPen);
    }
    const QRectF r(s.x, s.y, s.w, s.h);
    switch (s.kind) {
      case Shape::kRoundRect:
        p.drawRoundedRect(r, s.radius, s.radius);
        break;
      case Shape::kRect:
        p.drawRect(r);
        break;
      case Shape::kCircle:
        // The ellipse is inscribed in the box, which matches the SVG circle because every circle
        // here has equal width and height.
        p.drawEllipse(r);
        break;
    }
  }
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: borvenda_app_icon OUTPUT_FOLDER\n");
    // Exit code 2 is for wrong usage, 1 for a file that could not be written.
    return 2;
  }
  const std::string folder = argv[1];
  std::ofstream svg(folder + "/borvenda.svg", std::ios::binary);
  svg << Svg();
  // The stream is checked after writing, so a failed open or write returns 1 before any PNG is
  // made.
  if (!svg) return 1;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    // Each size is drawn afresh from the shapes rather than scaled from one bitmap, and the first
    // failing save stops the loop.
    if (!Png(size).save(QString::fromStdString(folder + "/borvenda-" + std::to_string(size) + ".png"))) return 1;
  }
  return 0;
}
