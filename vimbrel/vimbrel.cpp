// The two exports of libvimbrel.so. Everything else of the library stays hidden (vimbrel.map).

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <string>

#include "vimbrel/box_type.h"
#include "vimbrel/markup_box.h"
#include "vimbrel/vimbrel_api.h"

namespace {

constexpr const char* OrEmpty(const char* s) { return s ? s : ""; }

}  // namespace

extern "C" VIMBREL_EXPORT int Vimbrel_HtmlMessageBox(const char* text, unsigned type, unsigned colour,
                                                     const char* picture) {
  // A box needs the program's QApplication; called without one there is nobody to ask.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  vimbrel::MarkupBox box(QApplication::activeWindow(), QApplication::applicationDisplayName(), OrEmpty(text),
                         vimbrel::DecodeBoxType(type), colour, OrEmpty(picture));
  return box.Run();
}

extern "C" VIMBREL_EXPORT int Vimbrel_Info(unsigned colour, const char* picture, const char* text, const void* bitmap,
                                           int, void* owner) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QWidget* parent = owner ? static_cast<QWidget*>(owner) : QApplication::activeWindow();
  const QImage header = bitmap ? *static_cast<const QImage*>(bitmap) : QImage();
  vimbrel::MarkupBox box(parent, QString::fromUtf8("Info über ") + QApplication::applicationDisplayName(),
                         OrEmpty(text), vimbrel::DecodeBoxType(0), colour, OrEmpty(picture), header);
  return box.Run();
}
