/*
 * A button that paints only through its subclass's DrawItem, which gets a DrawItemState read from
 * the widget at the moment of painting. Painting on screen and RenderTo take the same path, so a
 * test image matches the screen. A click goes to OnReflectedClick first and otherwise to the
 * parent as a clicked command with the control number.
 */
#include "platform/widgets/owner_draw_button.h"

#include <QPainter>

#include "platform/qt_text.h"
#include "platform/widgets/command_event.h"

namespace platform {

OwnerDrawButton::OwnerDrawButton(QWidget* parent, int controlId) : QAbstractButton(parent), controlId_(controlId) {
  connect(this, &QAbstractButton::clicked, this, [this] { HandleClick(); });
}

OwnerDrawButton::~OwnerDrawButton() = default;

std::string OwnerDrawButton::GetWindowText() const { return FromQString(text()); }

void OwnerDrawButton::SetWindowText(std::string_view cp1252) {
  setText(ToQString(cp1252));
  update();
}

DrawItemState OwnerDrawButton::CurrentState() const {
  DrawItemState s;
  s.pressed = isDown();
  s.disabled = !isEnabled();
  s.focus = hasFocus();
  s.checked = isCheckable() && isChecked();
  return s;
}

void OwnerDrawButton::DestroyWindow() {
  // Guarded so that a second call does nothing: OnDestroy runs once and deleteLater is never
  // queued twice.
  if (destroyed_) return;
  destroyed_ = true;
  OnDestroy();
  hide();
  setParent(nullptr);
  // deleteLater waits for the event loop, so the object stays valid for the rest of the current
  // call.
  if (autoDelete_) deleteLater();
}

void OwnerDrawButton::RenderTo(Canvas& canvas) { DrawItem(canvas, CurrentState()); }

void OwnerDrawButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Canvas canvas(painter);
  DrawItem(canvas, CurrentState());
}

void OwnerDrawButton::HandleClick() {
  if (OnReflectedClick()) return;
  SendCommand(parentWidget(), controlId_, notify::kClicked, this);
}

}  // namespace platform
