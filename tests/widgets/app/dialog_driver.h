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

// Runs `steps` with the modal window that is on top once one other than `previous` is shown. A
// window that never comes fails the test and gives up after about five seconds.
inline void OnNextModal(std::function<void(QWidget*)> steps, QWidget* previous = nullptr) {
  auto* timer = new QTimer(&PendingModalSteps());
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, previous, steps = std::move(steps)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != previous && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      steps(modal);
      return;
    }
    if (++*tries > 500) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal window came up";
    }
  });
  timer->start(10);
}

// Drops the watchers that are still waiting (steps for a window that was not to come); every
// test that uses OnNextModal holds one, so nothing carries over into the next test.
class ModalStepsScope {
 public:
  ModalStepsScope() = default;
  ~ModalStepsScope() { Cancel(); }
  ModalStepsScope(const ModalStepsScope&) = delete;
  ModalStepsScope& operator=(const ModalStepsScope&) = delete;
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
