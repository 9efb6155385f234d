// Draws our own pictures of the four paper forms from the layout tables (every box outlined and
// labelled in German, so a user sees where each value goes) and a calm background picture.
//   borvenda_form_pictures OUTPUT_FOLDER

#include <gif_lib.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "form/layout.h"
#include "platform/canvas.h"
#include "platform/fonts.h"
#include "text/cp1252_literal.h"

namespace {

using platform::Canvas;
using platform::Font;
using platform::Rect;
using platform::Rgb;
namespace dt = platform::dt;
using namespace text::literals;

constexpr int kWidth = 800;
// The A4 ratio in whole pixels: 800 * 297 / 210 is 1131.4, cut down to 1131.
constexpr int kHeight = 1131;  // 800 * 297 / 210

// Maps a layout key to the German caption printed in its box.
struct Label {
  std::string_view key;
  std::string_view text;  // code page 1252
};

// An empty text makes DrawForm skip the caption but still draw the box, as for the three K_ keys.
constexpr Label kLabels[] = {
    {"INHABER", "Kontoinhaber"},
    {"KTO", "Kontonummer"},
    {"BLZ", "Bankleitzahl"},
    {"BANK", "Kreditinstitut"},
    {"IBAN", "IBAN des Empfängers der Zahlung"_cp},
    {"BIC", "BIC"},
    {"IBAN_BIC", "IBAN und BIC"},
    {"BETRAG", "Betrag in EUR"},
    {"BETRAG_PLUS_GEBUEHR", "Nachnahmebetrag EUR"},
    {"INWORTEN", "Betrag in Worten"},
    {"VERW1", "Verwendungszweck"},
    {"VERW2", "Verwendungszweck, 2. Zeile"},
    {"NOTIZ", "Einlieferungsdatum"},
    {"NAME", "Empfänger: Firma oder Anrede"_cp},
    {"NAME2", "Name"},
    {"NAME1UND2", "Empfänger"_cp},
    {"STRASSE", "Straße und Hausnummer"_cp},
    {"STADT", "PLZ und Ort"},
    {"LAND", "Land"},
    {"ABS_NAME1", "Absender"},
    {"ABS_NAME2", "Absender, 2. Zeile"},
    {"ABS_NAME1UND2", "Absender"},
    {"ABS_STRASSE", "Straße des Absenders"_cp},
    {"ABS_STADT", "PLZ und Ort des Absenders"},
    {"ABS_LAND", "Land des Absenders"},
    {"ABSENDER", "Absender (Anschrift)"},
    {"EMPFAENGER", "Empfänger (Anschrift)"_cp},
    {"NACHNAHME", "NN"},
    {"K_E", ""},
    {"K_U", ""},
    {"K_R", ""},
    {"BLACKRECT", "Vermerk"},
};

// Linear search; a key without an entry is shown as the key itself, so a new layout row still gets
// some caption.
std::string LabelFor(std::string_view key) {
  for (const auto& l : kLabels)
    if (key == l.key) return std::string(l.text);
  return std::string(key);
}

// One output picture: the file it is written to, the layout it shows, and the colours used for its
// paper and its lines and title.
struct FormPicture {
  const char* file;
  FormKind kind;
  std::string_view title;     // code page 1252
  std::string_view subtitle;  // code page 1252
  platform::ColorRef paper;
  platform::ColorRef accent;
};

constexpr FormPicture kPictures[] = {
    {"post_iban.gif", Nachnahmebrief, "Nachnahme · Brief und Postkarte"_cp,
     "Zahlschein für den Nachnahmebetrag mit IBAN und BIC"_cp, Rgb(255, 250, 226), Rgb(196, 140, 20)},
    {"paket800.gif", Nachnahmepaket, "Paketschein",
     "Absender, Empfänger und Nachnahmeangaben · oben Paketaufkleber, unten Einlieferungsbeleg"_cp, Rgb(250, 250, 244),
     Rgb(60, 110, 170)},
    {"inkasso800.gif", Inkassobeleg, "Inkassobeleg Nachnahmepaket",
     "Überweisung des eingezogenen Betrags an den Absender"_cp, Rgb(240, 248, 240), Rgb(40, 130, 80)},
    {"ausland800.gif", Auslandsbeleg, "Nachnahme Ausland",
     "Links Abschnitt für den Absender, rechts Zahlungsanweisung"_cp, Rgb(246, 242, 252), Rgb(120, 80, 160)},
};

// Millimetres of the A4 page to picture pixels, the same rule the preview uses at scale 1.
int X(int mm) { return mm * kWidth / 210; }
// Integer division rounds down: Y(150) is 150 * 1131 / 297 = 571, and Y(297) lands exactly on
// kHeight.
int Y(int mm) { return mm * kHeight / 297; }

// Blends each channel linearly; 40 percent of black on the accent 196, 140, 20 gives 117, 84, 12.
platform::ColorRef Mix(platform::ColorRef a, platform::ColorRef b, int percentB) {
  auto m = [&](int x, int y) { return (x * (100 - percentB) + y * percentB) / 100; };
  return Rgb(m(platform::GetRValue(a), platform::GetRValue(b)), m(platform::GetGValue(a), platform::GetGValue(b)),
             m(platform::GetBValue(a), platform::GetBValue(b)));
}

void DrawForm(QImage& image, const FormPicture& pic) {
  Canvas c(image);
  // Paints every pixel first, so nothing of the image's earlier content shows through.
  c.FillRect(Rect{0, 0, kWidth, kHeight}, pic.paper);
  // Text is then drawn without a background box behind it, so it never hides the paper or the
  // lines.
  c.SetBkMode(platform::BkMode::kTransparent);

  // Title band.
  c.FillRect(Rect{X(3), Y(2), kWidth - X(3), Y(2) + 6}, pic.accent);
  c.SetTextColor(pic.accent);
  c.SetFont(Font::CreatePixelFont(22, "Arial", platform::kFontWeightBold));
  // Default title position at the top right; three kinds move it to a free area of their own
  // layout.
  Rect title{X(68), Y(2) + 8, kWidth - X(5), Y(2) + 36};
  if (pic.kind == Nachnahmebrief) title = Rect{X(41), Y(40), kWidth - X(5), Y(40) + 30};
  if (pic.kind == Inkassobeleg) title = Rect{X(20), Y(4), kWidth - X(5), Y(4) + 30};
  if (pic.kind == Auslandsbeleg) title = Rect{X(68), Y(90), kWidth - X(5), Y(90) + 30};
  c.DrawText(pic.title, title, dt::kLeft | dt::kSingleLine | dt::kNoPrefix | dt::kNoClip);
  c.SetFont(Font::CreatePixelFont(12, "Arial"));
  c.SetTextColor(Mix(pic.accent, Rgb(0, 0, 0), 40));
  // The subtitle starts 28 pixels below the title's top, below the 22-pixel bold title font.
  Rect sub{title.left, title.top + 28, kWidth - X(3), title.top + 46};
  c.DrawText(pic.subtitle, sub, dt::kLeft | dt::kSingleLine | dt::kNoPrefix | dt::kNoClip);

  // Fold and cut lines that split the sheet into its parts.
  c.SetPen(Mix(pic.paper, Rgb(0, 0, 0), 35));
  // Where the sheet is cut, in millimetres: 105 for the letter form, 150 for the parcel form, 148
  // for the other two.
  const int cutMm = pic.kind == Nachnahmebrief ? 105 : pic.kind == Nachnahmepaket ? 150 : 148;
  // Dashes of 6 pixels with 6-pixel gaps, from a 3 mm margin to 3 mm short of the right edge.
  for (int x = X(3); x < kWidth - X(3); x += 12) {
    c.MoveTo(x, Y(cutMm));
    c.LineTo(x + 6, Y(cutMm));
  }
  if (pic.kind == Nachnahmebrief) {
    c.SetTextColor(Mix(pic.paper, Rgb(0, 0, 0), 55));
    c.SetFont(Font::CreatePixelFont(13, "Arial", platform::kFontWeightBold));
    Rect r{X(41), Y(240), kWidth, Y(246)};
    c.DrawText("Einlieferungsschein", r, dt::kSingleLine | dt::kNoPrefix | dt::kNoClip);
  }

  const FormLayout& layout = GetFormLayout(pic.kind);
  const Font labelFont = Font::CreatePixelFont(8, "Arial");
  for (int32_t i = 0; i < layout.GetCount(); ++i) {
    const LayoutRow& row = layout.GetRow(i);
    const Rect box{X(row.left), Y(row.top), X(row.right), Y(row.bottom)};
    // The black-rectangle row is drawn in a grey outline with a faintly darkened fill, not in
    // white and the accent colour.
    const bool black = std::string_view(row.key) == kBlackRectKey;
    c.SetPen(black ? Rgb(90, 90, 90) : pic.accent);
    c.SetBrush(black ? Mix(pic.paper, Rgb(0, 0, 0), 12) : Rgb(255, 255, 255));
    c.Rectangle(box);
    const std::string label = LabelFor(row.key);
    // The box is already drawn at this point, so an empty caption leaves an unlabelled box.
    if (label.empty()) continue;
    c.SetFont(labelFont);
    c.SetTextColor(Mix(pic.accent, pic.paper, 35));
    // Small boxes get their caption above them, the others one in the top-right corner, away
    // from the values, which start at the left or in the middle.
    const bool small = row.right - row.left < 12;
    Rect r = small ? Rect{box.left - 10, box.top - 11, box.right + 10, box.top - 1}
                   : Rect{box.left + 2, box.top + 1, box.right - 3, box.top + 10};
    c.DrawText(label, r, (small ? dt::kCenter : dt::kRight) | dt::kSingleLine | dt::kNoPrefix | dt::kNoClip);
  }
  // The three currency boxes share one caption.
  if (pic.kind == Auslandsbeleg) {
    c.SetFont(labelFont);
    c.SetTextColor(Mix(pic.accent, pic.paper, 20));
    // Two captions: the left one at 3 mm above the row at 67 mm, the right one at 63 mm above the
    // row at 73 mm.
    for (int left : {3, 63}) {
      Rect r{X(left), Y(67) - 11, X(left + 15), Y(67) - 1};
      if (left == 63) r = Rect{X(left), Y(73) - 11, X(left + 15), Y(73) - 1};
      c.DrawText("Währung"_cp, r, dt::kCenter | dt::kSingleLine | dt::kNoPrefix | dt::kNoClip);
    }
  }
  // Frame of the sheet.
  c.SetPen(Mix(pic.paper, Rgb(0, 0, 0), 25));
  // With no brush the frame only outlines the sheet instead of covering what was drawn.
  c.SetNullBrush();
  c.Rectangle(Rect{0, 0, kWidth, kHeight});
}

// A soft vertical gradient with a faint diagonal weave.
QImage DrawBackground() {
  // The diagonal lines run every 16 pixels in both directions; adding 256 keeps x - y non-negative
  // before the modulo.
  QImage image(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int weave = ((x + y) % 16 == 0 || (x - y + 256) % 16 == 0) ? 6 : 0;
      // Darkens downwards: at y = 255 red drops by 7, green by 10 and blue by 15, and a weave
      // pixel is 6 darker still, so every value stays within 0 to 255.
      const int r = 252 - y / 32 - weave;
      const int g = 246 - y / 24 - weave;
      const int b = 230 - y / 16 - weave;
      image.setPixel(x, y, qRgb(r, g, b));
    }
  return image;
}

bool WriteGif(const QImage& source, const std::string& path) {
  // A palette of 256 colours (a 6x7x6 cube plus greys) is plenty for flat colours and text edges.
  QVector<QRgb> table;
  // 6 * 7 * 6 = 252 colours; green gets seven steps, 0, 42, 85, 127, 170, 212, 255.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b) table.push_back(qRgb(r * 51, g * 255 / 6, b * 51));
  // The loop stops at 256 entries, which adds four greys: 8, 18, 28 and 38.
  for (int i = 0; table.size() < 256; ++i) table.push_back(qRgb(8 + i * 10, 8 + i * 10, 8 + i * 10));
  // Each pixel is mapped to a palette colour without a dither pattern, so flat areas stay flat.
  const QImage indexed = source.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);

  int error = 0;
  // Passing false lets the call replace an existing file instead of refusing it.
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  // The GIF colour map is built from the same table, so index i in the indexed image keeps its RGB
  // value.
  std::vector<GifColorType> colors(256);
  for (int i = 0; i < 256; ++i) {
    colors[static_cast<size_t>(i)] =
        GifColorType{static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                     static_cast<GifByteType>(qBlue(table[i]))};
  }
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  // An 8-bit colour resolution with background index 0; the chain stops at the first call that
  // fails.
  bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < indexed.height(); ++y) {
    // An Indexed8 scan line holds one byte per pixel, so it can be passed as one GIF line; the
    // cast is needed only because EGifPutLine takes a non-const pointer.
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
  }
  // The map is freed and the file closed even after a failure; a failed close also makes the
  // result false.
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  // giflib creates the file readable by its owner only.
  std::error_code ec;
  // Owner read and write, everyone else read; a failure here also makes WriteGif return false.
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               ec);
  return ok && !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s AUSGABEORDNER\n", argv[0]);
    return 2;
  }
  // Created before any drawing, since QFont and QPainter text rendering need a QGuiApplication.
  QGuiApplication app(argc, argv);
  // The trailing separator lets the file names be appended directly.
  const std::string folder = std::string(argv[1]) + "/";
  for (const auto& pic : kPictures) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    DrawForm(image, pic);
    // The first picture that cannot be written stops the program, and the later pictures and the
    // background are not written.
    if (!WriteGif(image, folder + pic.file)) {
      std::fprintf(stderr, "Bild kann nicht geschrieben werden: %s%s\n", folder.c_str(), pic.file);
      return 1;
    }
  }
  // The background is saved as JPEG at quality 90, after all four form pictures.
  if (!DrawBackground().save(QString::fromStdString(folder + "bg0.jpg"), "JPEG", 90)) {
    std::fprintf(stderr, "Bild kann nicht geschrieben werden: %sbg0.jpg\n", folder.c_str());
    return 1;
  }
  return 0;
}
