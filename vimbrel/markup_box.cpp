#include "vimbrel/markup_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/canvas.h"
#include "res/resources.h"
#include "ui/html_ctrl.h"
#include "ui/skin_settings.h"

namespace vimbrel {
namespace {

constexpr int kMargin = 14;  // between the picture's edge and the panel, and around the buttons
constexpr int kPadding = 8;  // inside the panel, around icon and text
constexpr int kIconSize = 32;
constexpr int kMinButtonWidth = 88;

QStyle::StandardPixmap IconPixmap(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kStop:
      return QStyle::SP_MessageBoxCritical;
    case BoxIcon::kQuestion:
      return QStyle::SP_MessageBoxQuestion;
    case BoxIcon::kExclamation:
      return QStyle::SP_MessageBoxWarning;
    default:
      return QStyle::SP_MessageBoxInformation;
  }
}

// The panel that carries icon and text on the program colour, with a thin dark frame so that it
// stands out from the picture behind it.
class Panel : public QWidget {
 public:
  Panel(QWidget* parent, unsigned colour) : QWidget(parent), colour_(colour) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    platform::Canvas canvas(*this);
    canvas.SetPen(platform::Rgb(96, 96, 96));
    canvas.SetBrush(colour_);
    canvas.Rectangle({0, 0, width(), height()});
  }

 private:
  unsigned colour_;
};

}  // namespace

MarkupBox::MarkupBox(QWidget* owner, const QString& title, std::string_view markup, const BoxType& type,
                     unsigned colour, const std::string& picturePath, const QImage& headerBitmap)
    : QDialog(owner), colour_(colour), escapeId_(type.escapeId) {
  setWindowTitle(title);
  setModal(true);
  picture_.Load(picturePath);

  // The library keeps its own copy of the look's settings; links show the program's hand.
  ui::GetSkinSettings().linkCursorId = res::kIdcLinkHand;

  auto* panel = new Panel(this, colour);
  auto* panelLayout = new QHBoxLayout(panel);
  panelLayout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  panelLayout->setSpacing(kPadding + 4);
  if (type.icon != BoxIcon::kNone) {
    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(style()->standardIcon(IconPixmap(type.icon), nullptr, this).pixmap(kIconSize, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    panelLayout->addWidget(icon, 0, Qt::AlignTop);
  }
  text_ = new ui::CHtmlCtrl(panel);
  text_->setObjectName(QStringLiteral("text"));
  text_->SetBackgroundColor(colour);
  if (!headerBitmap.isNull()) {
    text_->SetHeaderBitmap(headerBitmap);
    headerHeight_ = headerBitmap.height();
  }
  text_->SetWindowText(markup);
  text_->setFixedSize(TextSize());
  panelLayout->addWidget(text_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  buttons->addStretch();
  QPushButton* defaultButton = nullptr;
  for (size_t i = 0; i < type.buttons.size(); ++i) {
    const BoxButton& b = type.buttons[i];
    auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
    button->setProperty("vimbrelButton", b.id);
    button->setMinimumWidth(std::max(kMinButtonWidth, button->sizeHint().width()));
    const int id = b.id;
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    buttons->addWidget(button);
    if (static_cast<int>(i) == type.defaultIndex) defaultButton = button;
  }
  buttons->addStretch();

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  outer->setSpacing(kMargin);
  outer->addWidget(panel);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  if (defaultButton) {
    defaultButton->setDefault(true);
    // Enter presses the button that has the focus, so the focus starts on the default.
    defaultButton->setFocus();
  }
}

// The narrowest width that needs no more lines than the widest allowed, so a short message gets
// a small box and a long one wraps at the limit; the height follows, up to its own limit.
QSize MarkupBox::TextSize() const {
  const QRect screen =
      (parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : QApplication::primaryScreen())
          ->availableGeometry();
  const int maxWidth = std::clamp(screen.width() * 2 / 3, kMinTextWidth, kMaxTextWidth);
  const int maxHeight = std::clamp(screen.height() / 2, 60, kMaxTextHeight);
  const int widest = text_->MeasureContentHeight(maxWidth);
  int width = maxWidth;
  for (int w = kMinTextWidth; w < maxWidth; w += 10) {
    if (text_->MeasureContentHeight(w) <= widest) {
      width = w;
      break;
    }
  }
  // "<hbmp>" draws the picture at the top without making room for it: the box makes that room.
  int height = std::max({widest, kIconSize, headerHeight_ + 4});
  if (height > maxHeight) {
    // The text scrolls; its bar comes on top of the width the text was measured at.
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    height = maxHeight;
  }
  return {width, height};
}

int MarkupBox::Run() { return exec(); }

void MarkupBox::reject() { done(escapeId_); }

void MarkupBox::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers held = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (held == Qt::NoModifier) {
    for (QPushButton* button : findChildren<QPushButton*>()) {
      const QKeySequence key = QKeySequence::mnemonic(button->text());
      if (!key.isEmpty() && key[0].key() == static_cast<Qt::Key>(event->key())) {
        button->animateClick();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

void MarkupBox::paintEvent(QPaintEvent*) {
  platform::Canvas canvas(*this);
  canvas.FillRect({0, 0, width(), height()}, colour_);
  if (picture_.IsNull() || picture_.GetWidth() <= 0 || picture_.GetHeight() <= 0) return;
  // The picture covers the whole box, kept in proportion and centred; what sticks out is cut off.
  const double scale = std::max(static_cast<double>(width()) / picture_.GetWidth(),
                                static_cast<double>(height()) / picture_.GetHeight());
  const int w = static_cast<int>(picture_.GetWidth() * scale + 0.999);
  const int h = static_cast<int>(picture_.GetHeight() * scale + 0.999);
  const int x = (width() - w) / 2;
  const int y = (height() - h) / 2;
  canvas.DrawPicture(picture_, {x, y, x + w, y + h});
}

}  // namespace vimbrel
