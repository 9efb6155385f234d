#include "app/print_job_watch.h"

#include <QMetaObject>
#include <QStatusBar>
#include <QString>

#include <vector>

#include "platform/printer.h"
#include "platform/spooler.h"

namespace app {

CPrintJobWatch::CPrintJobWatch(QStatusBar* statusBar) : QObject(statusBar), statusBar_(statusBar) {
  platform::SetJobSubmittedHandler(
      [this](const std::string& queue, int jobId, const std::string& title) { Watch(queue, jobId, title); });
}

CPrintJobWatch::~CPrintJobWatch() {
  platform::SetJobSubmittedHandler(nullptr);
  stop_ = true;
  for (Watcher& watcher : watchers_) watcher.thread.join();
}

void CPrintJobWatch::Watch(const std::string& queue, int jobId, const std::string& title) {
  // The threads of jobs already told are ended here, so a long day of printing keeps none.
  std::erase_if(watchers_, [](Watcher& w) {
    if (!*w.done) return false;
    w.thread.join();
    return true;
  });
  // A new print once every earlier job is told: what was not printed then has been seen.
  if (watchers_.empty()) unprinted_.clear();
  auto done = std::make_shared<std::atomic<bool>>(false);
  watchers_.push_back({std::thread([this, queue, jobId, title, done] {
                         Report(queue, jobId, title);
                         *done = true;
                       }),
                       done});
}

void CPrintJobWatch::Report(const std::string& queue, int jobId, const std::string& title) {
  const platform::JobStatus status = platform::WaitForJob(queue, jobId, kWatchTime, &stop_);
  if (stop_) return;
  const std::string text = platform::JobStatusText(queue, jobId, title, status, static_cast<int>(kWatchTime.count()));
  const bool notPrinted = platform::JobNotPrinted(status.state);
  // Back on the window's thread; dropped when the watch is gone by then.
  QMetaObject::invokeMethod(
      this, [this, text, notPrinted] { Show(text, notPrinted); }, Qt::QueuedConnection);
}

void CPrintJobWatch::Show(const std::string& text, bool notPrinted) {
  if (notPrinted) unprinted_.push_back(text);
  if (unprinted_.empty()) {
    statusBar_->showMessage(QString::fromStdString(text), kShowMilliseconds);
    return;
  }
  // A job that was not printed stays said, whatever the other jobs of the print did.
  std::string all;
  for (const std::string& t : unprinted_) all += (all.empty() ? "" : " ") + t;
  statusBar_->showMessage(QString::fromStdString(all));
}

}  // namespace app
