#pragma once
// What became of the jobs the window program sent. A print counts when the spooler accepted the
// job; after that the printer may still fail it (a paper jam, a printer that is off). Every job
// is watched from a thread of its own, so the window never waits for the spooler: once the
// printer has settled the job, or after kWatchTime, the status bar says how it stands. A job the
// printer reports not printed stays in the status bar (with any other of the same print) until
// the next print after every job was told; any other word shows for kShowMilliseconds.

#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QStatusBar;

namespace app {

class CPrintJobWatch : public QObject {
 public:
  static constexpr std::chrono::seconds kWatchTime{60};
  // How long the status bar shows the word on a job.
  static constexpr int kShowMilliseconds = 30000;

  // Registers itself for every job the spooler accepts while it lives.
  explicit CPrintJobWatch(QStatusBar* statusBar);
  // Stops watching (within a quarter of a second) and waits for its threads.
  ~CPrintJobWatch() override;

  void Watch(const std::string& queue, int jobId, const std::string& title);

 private:
  // On a watcher's thread: waits for the job, then hands the text to the window's thread.
  void Report(const std::string& queue, int jobId, const std::string& title);
  // On the window's thread.
  void Show(const std::string& text, bool notPrinted);

  struct Watcher {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  QStatusBar* statusBar_;
  std::atomic<bool> stop_{false};
  std::vector<Watcher> watchers_;
  std::vector<std::string> unprinted_;  // UTF-8 texts of jobs reported not printed
};

}  // namespace app
