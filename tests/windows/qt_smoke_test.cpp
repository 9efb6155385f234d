// Qt for Windows as the program uses it, on the offscreen platform: model text in code page 1252
// reaches Qt through our own conversion (Qt for Windows is built without ICU), widgets show it,
// and a PDF is written through the print support.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <string>
#include <string_view>

#include "platform/qt_text.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

constexpr std::string_view kModelText = "Grüße, Jürgen Weiß – Nachnahme 1.234,56 €"_cp;
const char8_t kUtf8Text[] = u8"Grüße, Jürgen Weiß – Nachnahme 1.234,56 €";

QString Expected() { return QString::fromUtf8(reinterpret_cast<const char*>(kUtf8Text)); }

TEST(QtOnWindows, Cp1252TextReachesQtAndComesBackByteForByte) {
  const QString shown = platform::ToQString(kModelText);
  EXPECT_EQ(shown, Expected());
  EXPECT_EQ(platform::FromQString(shown), std::string(kModelText));
}

TEST(QtOnWindows, AnEditFieldHoldsTheTextAndIsDrawn) {
  QLineEdit edit;
  edit.setText(platform::ToQString(kModelText));
  edit.resize(400, 30);
  EXPECT_EQ(platform::FromQString(edit.text()), std::string(kModelText));
  const QImage image = edit.grab().toImage();
  ASSERT_FALSE(image.isNull());
  // Some pixels are the text's, darker than the field's background.
  const QRgb background = image.pixel(image.width() - 3, image.height() / 2);
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) + 80 < qGray(background)) ++dark;
    }
  }
  EXPECT_GT(dark, 50);
}

TEST(QtOnWindows, PrintSupportWritesAPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QString::fromUtf8(reinterpret_cast<const char*>(u8"Nachnahme Jürgen.pdf")));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  QPainter painter;
  ASSERT_TRUE(painter.begin(&printer));
  painter.drawText(QPointF(100, 100), platform::ToQString(kModelText));
  EXPECT_TRUE(painter.end());
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.left(16).toStdString();
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
  EXPECT_GT(bytes.size(), 1000);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
