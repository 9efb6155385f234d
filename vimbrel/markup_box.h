#pragma once
// The box of the library: a markup text on the program colour, framed by the background
// picture, with an optional icon at its left and a row of buttons below. Sized to its text.

#include <QDialog>
#include <QImage>
#include <string>
#include <string_view>

#include "platform/picture.h"
#include "vimbrel/box_type.h"

class QPushButton;

namespace ui {
class CHtmlCtrl;
}

namespace vimbrel {

class MarkupBox : public QDialog {
 public:
  // `markup` is code page 1252; `headerBitmap` is what "<hbmp>" draws (may be null);
  // `picturePath` may be empty or name a missing file: the box then shows only the colour.
  MarkupBox(QWidget* owner, const QString& title, std::string_view markup, const BoxType& type, unsigned colour,
            const std::string& picturePath, const QImage& headerBitmap = QImage());

  // Shows the box modally; the number of the button pressed, the Escape answer when closed.
  int Run();

  ui::CHtmlCtrl* TextControl() const { return text_; }

  // Text area limits in pixels; the box grows between them with its text and scrolls beyond.
  static constexpr int kMinTextWidth = 220;
  static constexpr int kMaxTextWidth = 520;
  static constexpr int kMaxTextHeight = 400;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void reject() override;  // Escape and the close box
  // The underlined letter alone answers as its button does, with or without Alt.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSize TextSize() const;

  ui::CHtmlCtrl* text_ = nullptr;
  unsigned colour_;
  platform::Picture picture_;
  int escapeId_;
  int headerHeight_ = 0;
};

}  // namespace vimbrel
