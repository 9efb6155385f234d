#include "app/progress_status_bar.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

#include "app/command_strings.h"
#include "platform/qt_text.h"
#include "res/strings.h"

namespace app {
namespace {

// Only one indicator runs in the process, whichever status bar shows it.
bool progressRunning = false;

// X11 key-state bits of the lock keys as the key events carry them. Scroll lock has no bit of its
// own in that state, so its indicator cannot be read there.
constexpr quint32 kX11LockMask = 0x02;
constexpr quint32 kX11NumLockMask = 0x10;

QLabel* MakeIndicator(const char* text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignCenter);
  label->setProperty("indicatorText", QString::fromLatin1(text));
  // The pane keeps its width whether the key is locked or not.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 10);
  return label;
}

}  // namespace

CProgressStatusBar::CProgressStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("statusBar"));
  message_ = new QLabel(platform::ToQString(res::LoadString(kIdleTextId).value_or("")), this);
  addWidget(message_, 1);

  // The open cash-on-delivery sum of the journal; empty where no journal is kept.
  openSum_ = new QLabel(this);
  openSum_->setObjectName(QStringLiteral("openSumPane"));
  openSum_->hide();
  addPermanentWidget(openSum_);

  progressPane_ = new QWidget(this);
  progressPane_->setObjectName(QStringLiteral("progressPane"));
  progressPane_->setFixedWidth(100);
  addPermanentWidget(progressPane_);

  capsLock_ = MakeIndicator("UF", this);
  numLock_ = MakeIndicator("NUM", this);
  scrollLock_ = MakeIndicator("RF", this);
  addPermanentWidget(capsLock_);
  addPermanentWidget(numLock_);
  addPermanentWidget(scrollLock_);

  if (qApp) qApp->installEventFilter(this);
  store::SetProgressIndicator(this);
}

CProgressStatusBar::~CProgressStatusBar() {
  store::SetProgressIndicator(nullptr);
  // A bar going away with its indicator running must not block every later one.
  EndProgress();
}

bool CProgressStatusBar::StartProgress(uint32_t total) {
  // A store may walk its addresses on a thread of its own (the address choice fills as it reads).
  if (QThread::currentThread() != thread()) {
    bool started = false;
    QMetaObject::invokeMethod(
        this, [&] { started = StartProgress(total); }, Qt::BlockingQueuedConnection);
    return started;
  }
  if (progressRunning) return false;
  progressRunning = true;
  total_ = total;
  lastPosition_ = 0;
  progressBar_ = new QProgressBar(progressPane_);
  progressBar_->setObjectName(QStringLiteral("progressBar"));
  progressBar_->setTextVisible(false);
  const QRect r = progressPane_->rect().adjusted(20, 1, -2, -1);
  progressBar_->setGeometry(r.isValid() ? r : QRect(20, 1, 78, 10));
  progressBar_->setRange(0, kProgressSteps);
  progressBar_->setValue(0);
  progressBar_->show();
  return true;
}

void CProgressStatusBar::StepProgress(uint32_t index) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, index] { StepProgress(index); }, Qt::QueuedConnection);
    return;
  }
  if (!progressBar_ || total_ == 0) return;
  const int position = static_cast<int>(static_cast<uint64_t>(index) * 100 / total_ / 5);
  if (position == lastPosition_) return;
  lastPosition_ = position;
  progressBar_->setValue(position);
  // The store walks the file without returning to the event loop; show each step as it comes.
  progressBar_->repaint();
}

void CProgressStatusBar::EndProgress() {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this] { EndProgress(); }, Qt::QueuedConnection);
    return;
  }
  if (!progressRunning || !progressBar_) return;
  progressRunning = false;
  delete progressBar_;
  progressBar_ = nullptr;
}

void CProgressStatusBar::SetLockKeys(bool capsLock, bool numLock, bool scrollLock) {
  for (auto [label, on] : {std::pair{capsLock_, capsLock}, {numLock_, numLock}, {scrollLock_, scrollLock}}) {
    label->setText(on ? label->property("indicatorText").toString() : QString());
  }
}

QLabel* CProgressStatusBar::Indicator(int id) const {
  switch (id) {
    case kCapsLockId:
      return capsLock_;
    case kNumLockId:
      return numLock_;
    case kScrollLockId:
      return scrollLock_;
    default:
      return nullptr;
  }
}

bool CProgressStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only events from the window system carry its key state; synthetic ones leave it zero.
    if (key->nativeScanCode() != 0) {
      // The state is the one before the event, so a lock key's own press and release tell the
      // state after it only by the press: it flips what the press found.
      const quint32 state = key->nativeModifiers();
      bool caps = (state & kX11LockMask) != 0;
      bool num = (state & kX11NumLockMask) != 0;
      const bool press = event->type() == QEvent::KeyPress;
      if (key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock) {
        if (!press) return QStatusBar::eventFilter(watched, event);
        if (key->key() == Qt::Key_CapsLock) caps = !caps;
        if (key->key() == Qt::Key_NumLock) num = !num;
      }
      SetLockKeys(caps, num, false);
    }
  }
  return QStatusBar::eventFilter(watched, event);
}

}  // namespace app
