#pragma once
// Answers the next box the library shows, as a person would, and keeps what the box showed.
// The library's widgets are seen only through Qt: object names, properties and children.

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

struct SeenButton {
  QString caption;  // without the mnemonic "&"
  int id = 0;
  bool isDefault = false;
};

struct SeenBox {
  bool shown = false;
  QString title;
  QString text;  // the markup, as the text control holds it
  std::vector<SeenButton> buttons;
  bool hasIcon = false;
  QPointer<QWidget> parent;
  QSize boxSize;
  QSize textSize;
  bool textScrolls = false;
  QImage image;  // the whole box as drawn
};

class BoxWatch {
 public:
  // `answer` gets the shown box; it must close it with keys or clicks. `screenshot` names a PNG
  // written into $VIMBREL_SCREENSHOT_DIR when that is set.
  explicit BoxWatch(std::function<void(QDialog&)> answer, QString screenshot = {});
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  SeenBox seen;

 private:
  void Handle();

  std::function<void(QDialog&)> answer_;
  QString screenshot_;
  QTimer timer_;
};

// Answers: the key goes to the widget that has the focus, which must lie inside the box.
void PressKey(QDialog& box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void ClickButton(QDialog& box, const QString& caption);
// For calls that must not show a box: one that shows anyway is noted and closed.
void CloseUnexpected(QDialog& box);
