/*
 * Builds dialogs from a template at run time and routes their events. Build sizes the window in
 * dialog units and creates each control in template order through CreateControl, tagging it with a
 * class name, control number and owner-draw flag kept as widget properties. Wire turns button
 * clicks into synchronous command events, and event() dispatches those to OnCommand or OnNotify.
 * DoModal and Create both build first and then call OnInitDialog, whose default loads members into
 * controls through UpdateData. DestroyControls deletes the controls again after OnDestroy, while
 * the Dialog object stays and can be built anew.
 */
#include "platform/widgets/dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeView>

#include "platform/canvas.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/widgets/data_exchange.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/owner_draw_button.h"
#include "platform/widgets/up_down.h"

namespace platform {
namespace {

constexpr const char* kClassProperty = "borvendaClass";
constexpr const char* kOwnerDrawProperty = "borvendaOwnerDraw";
constexpr const char* kIdProperty = "borvendaCtrlId";

// Scales value by numerator/denominator in 64 bits and rounds to nearest, halves away from zero:
// MulDiv(7, 3, 2) is 21/2 rounded to 11, and MulDiv(-7, 3, 2) gives -11.
int MulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// An owner-drawn button nobody has taken over yet: it draws nothing, as such a button does
// before its owner paints it.
class BlankButton : public OwnerDrawButton {
 public:
  using OwnerDrawButton::OwnerDrawButton;

 protected:
  void DrawItem(Canvas&, const DrawItemState&) override {}
};

}  // namespace

// Owner-drawn buttons keep their number themselves, other widgets in a property; null or an
// untagged widget gives 0.
int GetDlgCtrlID(const QWidget* widget) {
  if (auto* button = dynamic_cast<const OwnerDrawButton*>(widget)) return button->GetControlId();
  return widget ? widget->property(kIdProperty).toInt() : 0;
}

void SetDlgCtrlID(QWidget* widget, int id) {
  // Both are set, so the number is found whichever way it is read.
  if (auto* button = dynamic_cast<OwnerDrawButton*>(widget)) button->SetControlId(id);
  widget->setProperty(kIdProperty, id);
}

void NotifyParent(QWidget* control, int code) {
  // The parent receives the event before this returns, through Dialog::event when the parent is a
  // dialog.
  if (control) SendCommand(control->parentWidget(), GetDlgCtrlID(control), code, control);
}

Size DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The letter run is averaged and then halved, rounding up: a 364-pixel run gives 14 per letter
  // and cx = 7; cy is the full line height.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QFont DialogFont(const res::DialogTemplate& dialogTemplate) {
  QFont font(MapFontFace(dialogTemplate.fontFace));
  int dpi = 96;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = static_cast<int>(screen->logicalDotsPerInchY());
  // Points to pixels, rounded: 8 points at 96 dpi gives MulDiv(8, 96, 72) = 11; the result is at
  // least 1 pixel, and 96 dpi is used when there is no screen.
  font.setPixelSize(std::max(1, MulDiv(dialogTemplate.fontPoints, dpi, 72)));
  return font;
}

std::string GetClassName(const QWidget* widget) {
  return widget ? widget->property(kClassProperty).toString().toStdString() : std::string();
}

void SetClassName(QWidget* widget, std::string_view className) {
  widget->setProperty(kClassProperty, QString::fromLatin1(className.data(), static_cast<qsizetype>(className.size())));
}

bool IsOwnerDrawButton(const QWidget* widget) { return widget && widget->property(kOwnerDrawProperty).toBool(); }

void SetOwnerDrawButton(QWidget* widget, bool ownerDraw) { widget->setProperty(kOwnerDrawProperty, ownerDraw); }

std::string GetWindowText(const QWidget* widget) {
  if (!widget) return {};
  // Checked in this order, so a widget of several of these kinds reports its first match; anything
  // else falls back to the window title.
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return FromQString(edit->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return FromQString(button->text());
  if (auto* label = qobject_cast<const QLabel*>(widget)) return FromQString(label->text());
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return FromQString(combo->currentText());
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return FromQString(group->title());
  return FromQString(widget->windowTitle());
}

void SetWindowText(QWidget* widget, std::string_view text) {
  if (!widget) return;
  const QString s = ToQString(text);
  // Edit is tested before QLineEdit so that text set by the program goes through SetProgramText.
  if (auto* ownEdit = dynamic_cast<Edit*>(widget)) {
    ownEdit->SetProgramText(s);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(s);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(s);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(s);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    // A non-editable combo box keeps its current item, and the text is dropped.
    if (combo->isEditable()) combo->setEditText(s);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(s);
  } else {
    widget->setWindowTitle(s);
  }
}

Dialog::Dialog(int templateId, QWidget* parent) : QDialog(parent) {
  if (const res::DialogTemplate* found = res::FindDialogTemplate(templateId)) {
    template_ = *found;
    haveTemplate_ = true;
  } else {
    // Without a template only the number is kept, and Build, DoModal and Create then fail.
    template_.id = templateId;
  }
}

Dialog::Dialog(const res::DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), template_(dialogTemplate), haveTemplate_(true) {}

Dialog::~Dialog() = default;

bool Dialog::SetTemplate(int templateId) {
  const res::DialogTemplate* found = res::FindDialogTemplate(templateId);
  if (!found) return false;
  template_ = *found;
  haveTemplate_ = true;
  return true;
}

Rect Dialog::MapDialogRect(const Rect& r) const {
  const Size base = DialogBaseUnits(font());
  // Horizontal values scale by cx/4 and vertical ones by cy/8: with cx = 7 and cy = 16, 100 units
  // across are 175 pixels and 50 units down are 100.
  return {MulDiv(r.left, base.cx, 4), MulDiv(r.top, base.cy, 8), MulDiv(r.right, base.cx, 4),
          MulDiv(r.bottom, base.cy, 8)};
}

bool Dialog::Build() {
  // Building twice does nothing; DestroyControls clears created_ so that a later DoModal or Create
  // builds again.
  if (created_) return true;
  if (!haveTemplate_) return false;
  // The font goes in first because MapDialogRect below measures the dialog's own font.
  setFont(DialogFont(template_));
  setWindowTitle(ToQString(template_.caption));
  const Rect client = MapDialogRect({0, 0, template_.cx, template_.cy});
  resize(client.Width(), client.Height());
  controls_.clear();
  // Each control is passed the one before it, which an auto-buddy up-down attaches to.
  QWidget* previous = nullptr;
  for (const res::ControlTemplate& control : template_.controls) {
    QWidget* widget = CreateControl(control, previous);
    controls_.emplace_back(widget);
    previous = widget;
  }
  created_ = true;
  // Cleared so that DoModal waits in exec unless this run's OnInitDialog ends the dialog.
  ending_ = false;
  return true;
}

QWidget* Dialog::CreateControl(const res::ControlTemplate& c, QWidget* previous) {
  using res::ControlKind;
  namespace st = res::style;
  QWidget* widget = nullptr;
  // Push buttons, check boxes, group boxes and owner-drawn buttons keep this default class name.
  const char* className = "Button";
  switch (c.kind) {
    case ControlKind::kEdit: {
      auto* edit = new Edit(this);
      edit->setFrame((c.styles & st::kBorder) != 0);
      edit->SetDigitsOnly((c.styles & st::kNumber) != 0);
      edit->setReadOnly((c.styles & st::kReadOnly) != 0);
      widget = edit;
      className = "Edit";
      break;
    }
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton: {
      auto* button = new QPushButton(this);
      button->setDefault(c.kind == ControlKind::kDefPushButton);
      widget = button;
      break;
    }
    case ControlKind::kOwnerDrawButton: {
      auto* button = new BlankButton(this, c.id);
      button->SetAutoDelete(true);
      // Owner-drawn buttons take no keyboard focus, so FocusFirstControl passes over them.
      button->setFocusPolicy(Qt::NoFocus);
      widget = button;
      SetOwnerDrawButton(widget, true);
      break;
    }
    case ControlKind::kCheckBox:
      widget = new QCheckBox(this);
      break;
    case ControlKind::kStaticText: {
      auto* label = new QLabel(this);
      label->setTextFormat(Qt::PlainText);
      widget = label;
      className = "Static";
      break;
    }
    case ControlKind::kStaticFrame: {
      auto* frame = new QFrame(this);
      frame->setFrameShape(QFrame::Box);
      frame->setFrameShadow(QFrame::Sunken);
      widget = frame;
      className = "Static";
      break;
    }
    case ControlKind::kGroupBox:
      widget = new QGroupBox(this);
      break;
    case ControlKind::kComboBox: {
      auto* combo = new QComboBox(this);
      // Only the drop-down list style is read-only; every other combo box accepts typed text.
      combo->setEditable((c.styles & st::kDropDownList) == 0);
      widget = combo;
      className = "ComboBox";
      break;
    }
    case ControlKind::kListView: {
      auto* list = new QTreeView(this);
      list->setRootIsDecorated(false);
      widget = list;
      className = "SysListView32";
      break;
    }
    case ControlKind::kUpDown: {
      auto* upDown = new UpDown(this);
      upDown->setFocusPolicy(Qt::NoFocus);
      widget = upDown;
      className = "msctls_updown32";
      break;
    }
  }
  SetClassName(widget, className);
  SetDlgCtrlID(widget, c.id);
  SetWindowText(widget, c.caption);
  // Click focus takes the control out of the tab order and out of FocusFirstControl's search.
  if (c.styles & st::kNoTabStop) widget->setFocusPolicy(Qt::ClickFocus);
  widget->setEnabled((c.styles & st::kDisabled) == 0);

  Rect r = MapDialogRect({c.x, c.y, c.x + c.cx, c.y + c.cy});
  if (c.kind == ControlKind::kComboBox) {
    // The template's height includes the drop-down list; the box itself is one line high.
    r.bottom = r.top + widget->sizeHint().height();
  }
  // Attached only when the up-down directly follows its buddy in the template; the first control
  // has no buddy.
  if (c.kind == ControlKind::kUpDown && (c.styles & st::kAutoBuddy) && previous) {
    auto* upDown = static_cast<UpDown*>(widget);
    upDown->SetBuddy(previous, (c.styles & st::kArrowKeys) != 0);
    if (c.styles & st::kAlignRight) {
      // The arrows take the right end of the buddy, which gives up that much of its width.
      const QRect buddy = previous->geometry();
      // Example: a buddy at x 10 and 80 wide with 12-pixel arrows shrinks to 68, and the arrows
      // cover 78 to 90.
      const int w = r.Width();
      previous->setGeometry(buddy.x(), buddy.y(), std::max(0, buddy.width() - w), buddy.height());
      r = {buddy.x() + buddy.width() - w, buddy.y(), buddy.x() + buddy.width(), buddy.y() + buddy.height()};
    }
  }
  widget->setGeometry(r.left, r.top, r.Width(), r.Height());
  widget->setVisible((c.styles & st::kHidden) == 0);
  Wire(widget);
  return widget;
}

void Dialog::Wire(QWidget* control) {
  // Owner-drawn buttons report their clicks themselves.
  if (dynamic_cast<OwnerDrawButton*>(control)) return;
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // The lambda captures only the button, so the notification goes to its parent at the time of
    // the click, with its current control number.
    connect(button, &QAbstractButton::clicked, this, [button] { NotifyParent(button, notify::kClicked); });
  }
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::UpdateData(bool save) {
  DataExchange dx(*this, save);
  try {
    DoDataExchange(dx);
  } catch (const DataExchangeFailure&) {
    return false;
  }
  return true;
}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(kDialogOk);
}

void Dialog::OnCancel() { EndDialog(kDialogCancel); }

bool Dialog::OnNotify(int, int, int) { return false; }

bool Dialog::OnUpdateCommand(CommandUI&) { return false; }

bool Dialog::event(QEvent* event) {
  if (event->type() == CommandEvent::Type()) {
    auto* command = static_cast<CommandEvent*>(event);
    bool handled = false;
    // An up-down step goes to OnNotify with the step the up-down holds; a kDeltaPos from any other
    // control is left unhandled.
    if (command->Code() == notify::kDeltaPos) {
      if (auto* upDown = dynamic_cast<UpDown*>(command->Control())) {
        handled = OnNotify(command->Id(), command->Code(), upDown->PendingStep());
      }
    } else {
      handled = OnCommand(command->Id(), command->Code());
    }
    event->setAccepted(handled);
    // Command events never reach QDialog; whether they were handled is only recorded in the
    // accepted flag.
    return true;
  }
  return QDialog::event(event);
}

bool Dialog::OnCommand(int id, int code) {
  // Only clicks count, so focus and change notifications of controls 1 and 2 are ignored.
  if (code != notify::kClicked) return false;
  if (id == kDialogOk) {
    OnOK();
    return true;
  }
  if (id == kDialogCancel) {
    OnCancel();
    return true;
  }
  return false;
}

int Dialog::DoModal() {
  if (!Build()) return -1;
  // The window is made a top-level dialog, even after Create made it a child.
  setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  setModal(true);
  if (OnInitDialog()) FocusFirstControl();
  // When OnInitDialog already called EndDialog, the event loop is skipped and the result stored
  // then is returned.
  const int result = ending_ ? this->result() : exec();
  DestroyControls();
  return result;
}

bool Dialog::Create(QWidget* parent, bool asChild) {
  if (!haveTemplate_) return false;
  if (parent != parentWidget()) setParent(parent);
  // A child gets Qt::Widget flags, so show() places it inside the parent instead of opening a
  // window of its own.
  if (asChild || template_.child) {
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Widget);
  }
  if (!Build()) return false;
  const bool focusFirst = OnInitDialog();
  show();
  if (focusFirst) FocusFirstControl();
  return true;
}

void Dialog::FocusFirstControl() {
  // True from OnInitDialog: the first control that takes the keyboard gets the focus.
  for (QWidget* w : GetControls()) {
    // Skips disabled and hidden controls and those without tab focus, such as owner-drawn buttons
    // and up-downs.
    if (w->isEnabled() && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void Dialog::DestroyWindow() {
  hide();
  DestroyControls();
}

void Dialog::DestroyControls() {
  if (!created_) return;
  // OnDestroy runs while every control still exists, so it can still read them.
  OnDestroy();
  for (const QPointer<QWidget>& w : controls_) {
    // QPointer has gone null for controls deleted elsewhere, and those are skipped.
    if (!w) continue;
    if (auto* button = dynamic_cast<OwnerDrawButton*>(w.data())) {
      // It deletes itself when it is auto delete; otherwise its owner does.
      button->DestroyWindow();
    } else {
      delete w.data();
    }
  }
  controls_.clear();
  created_ = false;
}

void Dialog::EndDialog(int result) {
  // Set before done() so that DoModal can tell an ending that came during OnInitDialog.
  ending_ = true;
  // The base done() is called directly, since calling done() would come back through the override
  // into EndDialog.
  QDialog::done(result);
}

// Enter and Escape reach Qt's accept and reject, which go through OnOK and OnCancel, so OK
// validates the data before closing.
void Dialog::accept() { OnOK(); }
void Dialog::reject() { OnCancel(); }
void Dialog::done(int result) { EndDialog(result); }

QWidget* Dialog::GetDlgItem(int id) const {
  for (const QPointer<QWidget>& w : controls_) {
    // The first control with that number in template order wins.
    if (w && GetDlgCtrlID(w) == id) return w;
  }
  return nullptr;
}

std::vector<QWidget*> Dialog::GetControls() const {
  std::vector<QWidget*> alive;
  for (const QPointer<QWidget>& w : controls_) {
    if (w) alive.push_back(w);
  }
  return alive;
}

bool Dialog::SubclassDlgItem(int id, QWidget* replacement) {
  QWidget* old = GetDlgItem(id);
  if (!old || !replacement || replacement == old) return false;
  replacement->setParent(this);
  replacement->setGeometry(old->geometry());
  SetDlgCtrlID(replacement, id);
  SetClassName(replacement, GetClassName(old));
  SetOwnerDrawButton(replacement, IsOwnerDrawButton(old));
  SetWindowText(replacement, GetWindowText(old));
  replacement->setEnabled(old->isEnabled());
  // Until old is deleted, the replacement sits just below it in the stacking order and just after
  // it in the tab order, so it keeps the old position once old is gone.
  replacement->stackUnder(old);
  QWidget::setTabOrder(old, replacement);
  // Read before old is deleted so that the focus can be given back afterwards.
  const bool hadFocus = old->hasFocus();
  replacement->setVisible(!old->isHidden());
  for (QPointer<QWidget>& w : controls_) {
    // The replacement takes over old's slot, so GetDlgItem and the template order still find it.
    if (w == old) w = replacement;
  }
  if (auto* button = dynamic_cast<OwnerDrawButton*>(old)) {
    button->DestroyWindow();
    if (!button->GetAutoDelete()) delete button;
  } else {
    delete old;
  }
  if (hadFocus) replacement->setFocus();
  // Wired after the swap, so its clicks report the number just given to it.
  Wire(replacement);
  return true;
}

std::string Dialog::GetDlgItemText(int id) const { return GetWindowText(GetDlgItem(id)); }

void Dialog::SetDlgItemText(int id, std::string_view text) { SetWindowText(GetDlgItem(id), text); }

bool Dialog::OnEraseBkgnd(Canvas&) { return false; }
void Dialog::OnSize(int, int) {}
void Dialog::OnDestroy() {}

void Dialog::paintEvent(QPaintEvent* event) {
  Canvas canvas(*this);
  // A derived OnEraseBkgnd that returns true paints the whole background itself, and Qt's own
  // painting is skipped.
  if (!OnEraseBkgnd(canvas)) QDialog::paintEvent(event);
}

void Dialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // OnSize runs after the base handler, with the new client size.
  OnSize(width(), height());
}

}  // namespace platform
