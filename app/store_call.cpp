/*
 * Runs address store calls from the interface thread on a worker thread, while a local event loop
 * keeps the window painting. It also lets such workers hand dialogs back to the interface thread.
 */
#include "app/store_call.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <thread>

namespace app {

void OnInterfaceThread(const std::function<void()>& work) {
  QCoreApplication* application = QCoreApplication::instance();
  // A blocking queued call made from the receiver's own thread would deadlock, so that case runs
  // directly.
  if (!application || QThread::currentThread() == application->thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}

void CallAddressStore(const std::function<void(store::AddressStore&)>& call) {
  store::AddressStore& addresses = store::GetAddressStore();
  QCoreApplication* application = QCoreApplication::instance();
  if (!addresses.MayWait() || !application || QThread::currentThread() != application->thread()) {
    call(addresses);
    return;
  }
  QEventLoop loop;
  // A wait cursor only once the wait is noticeable.
  bool cursorSet = false;
  QTimer cursor;
  cursor.setSingleShot(true);
  QObject::connect(&cursor, &QTimer::timeout, [&cursorSet] {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    cursorSet = true;
  });
  cursor.start(300);
  std::thread worker([&] {
    call(addresses);
    // The quit is queued, so it still takes effect if the call ends before exec starts.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  cursor.stop();
  // The cursor is restored only if the 300 ms timer set it, which keeps each set paired with one
  // restore.
  if (cursorSet) QApplication::restoreOverrideCursor();
}

}  // namespace app
