/*
 * Watches for the next modal box while the code under test runs, records what it shows and then
 * answers it. The constructor starts a zero-delay single-shot timer, so the watch must be made
 * just before the call that opens the box. The timer then fires inside the box's own event loop
 * and calls Handle. Handle fills `seen` with the title, parent, sizes, the text control's markup,
 * the buttons and a grab, and saves a screenshot when asked. It then runs the answer, which must
 * close the box through PressKey, ClickButton or CloseUnexpected.
 */
#include "box_watch.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

BoxWatch::BoxWatch(std::function<void(QDialog&)> answer, QString screenshot)
    : answer_(std::move(answer)), screenshot_(std::move(screenshot)) {
  // Fires only inside the box's own event loop, so it sees the box that the call shows.
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Handle(); });
  timer_.start(0);
}

void BoxWatch::Handle() {
  // If the timer fires with no modal dialog active, nothing is recorded and the test fails.
  auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!box) {
    ADD_FAILURE() << "an event loop ran without a box";
    return;
  }
  seen.shown = true;
  // A dialog may count as active while its owner still is (shared activation): wait for the
  // box itself, as keys go to the active window.
  EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }));
  seen.title = box->windowTitle();
  seen.parent = box->parentWidget();
  seen.boxSize = box->size();
  // The text is read from the child named "text"; it scrolls only if its scroll bar is visible.
  if (auto* text = box->findChild<QAbstractButton*>(QStringLiteral("text"))) {
    seen.text = text->text();
    seen.textSize = text->size();
    auto* bar = text->findChild<QScrollBar*>();
    seen.textScrolls = bar && bar->isVisible();
  }
  seen.hasIcon = box->findChild<QLabel*>(QStringLiteral("icon")) != nullptr;
  for (QPushButton* b : box->findChildren<QPushButton*>()) {
    // The "&" is removed so captions compare as a person reads them; the id comes from the
    // "vimbrelButton" property.
    seen.buttons.push_back({b->text().remove(QLatin1Char('&')), b->property("vimbrelButton").toInt(), b->isDefault()});
  }
  seen.image = box->grab().toImage();
  const QString folder = qEnvironmentVariable("VIMBREL_SCREENSHOT_DIR");
  if (!folder.isEmpty() && !screenshot_.isEmpty()) seen.image.save(QDir(folder).filePath(screenshot_));

  answer_(*box);
  // An answer that leaves the box open fails, and done(-1) closes the box so that the blocking
  // call returns instead of hanging.
  if (box->isVisible()) {
    ADD_FAILURE() << "the answer left the box open";
    box->done(-1);
  }
}

void PressKey(QDialog& box, int key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  // Keys are delivered only to the focused widget inside the box; otherwise the assertion fails
  // and returns early.
  ASSERT_TRUE(focus != nullptr && box.isAncestorOf(focus)) << "the focus is not in the box";
  QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

// Clicks the centre of the first button whose caption without "&" matches; if none matches, the
// test fails.
void ClickButton(QDialog& box, const QString& caption) {
  for (QPushButton* b : box.findChildren<QPushButton*>()) {
    if (b->text().remove(QLatin1Char('&')) == caption) {
      QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
      return;
    }
  }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

void CloseUnexpected(QDialog& box) {
  ADD_FAILURE() << "a box was shown";
  box.done(-1);
}
