// The strip of small row pictures. Only picture 3, the person that marks an address row, is
// used by the program; the other places hold the mask colour and so show nothing.

#include <QImage>
#include <string_view>

namespace res {

QImage RowPictures() {
  constexpr int kCount = 125;
  // 'Y' yellow, 'O' dark outline, 'S' skin-coloured face; anything else is mask.
  constexpr std::string_view kPerson[16] = {
      "                ", "      OOOO      ", "     OSSSSO     ", "     OSSSSO     ",
      "     OSSSSO     ", "      OSSO      ", "    OOOOOOOO    ", "   OYYYYYYYYO   ",
      "  OYYYYYYYYYYO  ", "  OYOYYYYYYOYO  ", "  OYOYYYYYYOYO  ", "  OOOYYYYYYOOO  ",
      "    OYYOOYYO    ", "    OYYOOYYO    ", "    OYYOOYYO    ", "    OOOOOOOO    ",
  };
  const QRgb mask = qRgb(0x80, 0x00, 0x80);
  QImage strip(16 * kCount, 16, QImage::Format_RGB32);
  strip.fill(mask);
  const int x0 = 3 * 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      switch (kPerson[y][x]) {
        case 'Y':
          strip.setPixel(x0 + x, y, qRgb(255, 221, 0));
          break;
        case 'O':
          strip.setPixel(x0 + x, y, qRgb(96, 64, 0));
          break;
        case 'S':
          strip.setPixel(x0 + x, y, qRgb(255, 204, 153));
          break;
        default:
          break;
      }
    }
  }
  return strip;
}

}  // namespace res
