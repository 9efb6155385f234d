#pragma once
// A pair of arrow buttons stepping a number, beside (or inside the right edge of) an edit, its
// buddy. Each step is sent to the dialog as a notify::kDeltaPos notification with +1 or -1
// before the position changes; the buddy's text is left to the dialog.

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace platform {

class UpDown : public QWidget {
 public:
  explicit UpDown(QWidget* parent = nullptr);

  void SetRange(int lower, int upper);
  void SetPos(int pos);
  int GetPos() const { return pos_; }
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  // With arrow keys on, Up and Down in the buddy step as well.
  void SetBuddy(QWidget* buddy, bool arrowKeys);
  QWidget* GetBuddy() const { return buddy_; }

  // One step as a click on an arrow does: +1 up, -1 down.
  void Step(int delta);
  // The step being reported while the dialog hears of it.
  int PendingStep() const { return pendingStep_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
  QPointer<QWidget> buddy_;
  int lower_ = 0;
  int upper_ = 100;
  int pos_ = 0;
  int pendingStep_ = 0;
};

}  // namespace platform
