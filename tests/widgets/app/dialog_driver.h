#pragma once
// Driving the program's modal dialogs from a test: run steps once the next modal window is up,
// type as a person does, answer the markup message boxes, and save what a dialog looks like.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "ui/skin_settings.h"

namespace testing_app {

// Parent of the watchers OnNextModal leaves running.
inline QObject& PendingModalSteps() {
  static QObject root;
  return root;
}

// Marks a watcher whose window came (or that gave up): it is no longer waiting, even while its
// deferred deletion has not run yet.
inline constexpr const char* kModalStepsDone = "modalStepsDone";

// Runs `steps` with the modal window that is on top once one other than `previous` is shown and
// active. A window that never comes fails the test: when the ModalStepsScope ends, or after about
// five seconds of waiting.
inline void OnNextModal(std::function<void(QWidget*)> steps, QWidget* previous = nullptr) {
  auto* timer = new QTimer(&PendingModalSteps());
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, previous, steps = std::move(steps)] {
    QWidget* modal = QApplication::activeModalWidget();
    // Shown is not yet active: until the window system's activation arrives, keys for the focus
    // widget and access keys still go to the window below.
    if (modal && modal != previous && modal->isVisible() && modal->isActiveWindow()) {
      timer->stop();
      timer->setProperty(kModalStepsDone, true);
      timer->deleteLater();
      steps(modal);
      return;
    }
    if (++*tries > 500) {
      timer->stop();
      timer->setProperty(kModalStepsDone, true);
      timer->deleteLater();
      ADD_FAILURE() << "no modal window came up";
    }
  });
  timer->start(10);
}

// Every test that uses OnNextModal holds one. At its end, steps still waiting for their window
// fail the test (the dialog the test expected never opened), and are dropped so nothing carries
// over into the next test.
class ModalStepsScope {
 public:
  ModalStepsScope() = default;
  ~ModalStepsScope() {
    if (const int waiting = Waiting(); waiting > 0) {
      ADD_FAILURE() << waiting << " expected modal window(s) never came up";
    }
    Cancel();
  }
  ModalStepsScope(const ModalStepsScope&) = delete;
  ModalStepsScope& operator=(const ModalStepsScope&) = delete;

  // Steps whose window has not come (yet).
  static int Waiting() {
    int waiting = 0;
    for (const QObject* watcher : PendingModalSteps().children()) {
      if (!watcher->property(kModalStepsDone).toBool()) ++waiting;
    }
    return waiting;
  }

  // Drops the steps still waiting, on purpose: for a window that may or may not come.
  static void Cancel() {
    const QObjectList pending = PendingModalSteps().children();
    qDeleteAll(pending);
  }
};

// Key events with the text of each character, as a keyboard sends them (umlauts included).
inline void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// The look start-up gives every skinned window (program colour, background picture of the
// program folder), restored at the end.
class StartupSkin {
 public:
  StartupSkin() {
    ui::GetSkinSettings().ApplyStartup(platform::Rgb(255, 240, 192), BORVENDA_PROGRAM_DIR "/bg0.jpg", 132, 131);
  }
  ~StartupSkin() { ui::GetSkinSettings() = saved_; }
  StartupSkin(const StartupSkin&) = delete;
  StartupSkin& operator=(const StartupSkin&) = delete;

 private:
  ui::SkinSettings saved_ = ui::GetSkinSettings();
};

// With BORVENDA_SCREENSHOTS set to a folder, saves the window as NAME.png there.
inline void SaveScreenshot(QWidget* window, const char* name) {
  const char* dir = std::getenv("BORVENDA_SCREENSHOTS");
  if (!dir || !*dir || !window) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  window->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

}  // namespace testing_app
