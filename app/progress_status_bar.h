#pragma once
// The main frame's status bar: the message pane ("Bereit", or the prompt of the hovered command),
// the progress pane that the address store fills while it walks the file, and the lock-key
// indicators "UF", "NUM" and "RF". While it exists it is the store's progress indicator.

#include <QStatusBar>
#include <cstdint>

#include "store/feedback.h"

class QLabel;
class QProgressBar;

namespace app {

class CProgressStatusBar : public QStatusBar, public store::ProgressIndicator {
 public:
  static constexpr int kStatusBarId = 59393;
  static constexpr int kProgressPaneId = 59142;
  static constexpr int kCapsLockId = 59137;
  static constexpr int kNumLockId = 59138;
  static constexpr int kScrollLockId = 59139;
  static constexpr int kProgressSteps = 20;

  explicit CProgressStatusBar(QWidget* parent = nullptr);
  ~CProgressStatusBar() override;

  // One indicator at a time in the process: a second start before the end is refused.
  bool StartProgress(uint32_t total) override;
  // Moves the bar to index * 100 / total / 5 (0 to 20), only when that differs from the last.
  void StepProgress(uint32_t index) override;
  void EndProgress() override;

  // Shows each indicator's text while its key is locked.
  void SetLockKeys(bool capsLock, bool numLock, bool scrollLock);

  QLabel* MessagePane() const { return message_; }
  QWidget* ProgressPane() const { return progressPane_; }
  // What of the journal's cash-on-delivery amounts is still open (journal_status.h fills it).
  QLabel* OpenSumPane() const { return openSum_; }
  // The running progress bar; null while none is shown.
  QProgressBar* ProgressBar() const { return progressBar_; }
  // The indicator pane of kCapsLockId, kNumLockId or kScrollLockId.
  QLabel* Indicator(int id) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* message_ = nullptr;
  QLabel* openSum_ = nullptr;
  QWidget* progressPane_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* capsLock_ = nullptr;
  QLabel* numLock_ = nullptr;
  QLabel* scrollLock_ = nullptr;
  uint32_t total_ = 0;
  int lastPosition_ = 0;
};

}  // namespace app
