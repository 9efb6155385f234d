#pragma once
// A button whose look is drawn entirely by its class: DrawItem on a Canvas, with the state
// of the button. Clicks are offered to the control first and otherwise reported to the
// parent as a command event with the control number.

#include <QAbstractButton>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/geometry.h"

namespace platform {

struct DrawItemState {
  bool pressed = false;  // mouse button held down over the button
  bool disabled = false;
  bool focus = false;
  bool checked = false;
};

class OwnerDrawButton : public QAbstractButton {
 public:
  explicit OwnerDrawButton(QWidget* parent = nullptr, int controlId = 0);
  ~OwnerDrawButton() override;

  int GetControlId() const { return controlId_; }
  void SetControlId(int id) { controlId_ = id; }

  // With auto delete the object deletes itself once its window is destroyed; without, the
  // owner keeps the object and deletes it.
  void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
  bool GetAutoDelete() const { return autoDelete_; }

  // Window text as code page 1252.
  std::string GetWindowText() const;
  void SetWindowText(std::string_view cp1252);

  Rect GetClientRect() const { return Rect{0, 0, width(), height()}; }
  DrawItemState CurrentState() const;

  // Destroys the window: OnDestroy runs, the widget is hidden and leaves its parent; with
  // auto delete the object is deleted once control returns to the event loop.
  void DestroyWindow();
  bool IsWindowDestroyed() const { return destroyed_; }

  // Draws into any paint device (a test image, for example) exactly as on the screen.
  void RenderTo(Canvas& canvas);

 protected:
  virtual void DrawItem(Canvas& canvas, const DrawItemState& state) = 0;
  // A click, offered to the control before the parent hears of it. True keeps the parent's
  // notification back.
  virtual bool OnReflectedClick() { return false; }
  // The window is being destroyed; release what belongs to the window.
  virtual void OnDestroy() {}

  void paintEvent(QPaintEvent* event) override;
  // Owner-drawn buttons take the whole rectangle: no round hit area.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  void HandleClick();

  int controlId_;
  bool autoDelete_ = false;
  bool destroyed_ = false;
};

}  // namespace platform
