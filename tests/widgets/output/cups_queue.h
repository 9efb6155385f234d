#pragma once
// A CUPS queue whose jobs land as PDF files, for tests that print the way a user prints.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fstream>

#include "platform/printer.h"
#include "platform/spooler.h"

namespace output_test {

namespace fs = std::filesystem;

// A CUPS queue whose jobs land as PDF files (with their titles beside them). Run as root, every
// instance starts its own queue with the project's tests/test_printer, so tests running side by
// side neither see each other's jobs nor meet a queue another test has stopped; otherwise the one
// the test command started (BORVENDA_TEST_PRINTER_QUEUE and BORVENDA_TEST_PRINTER_SPOOL).
class CupsQueue {
 public:
  CupsQueue() {
    if (::geteuid() == 0 && StartOwn()) return;
    const char* queue = std::getenv("BORVENDA_TEST_PRINTER_QUEUE");
    const char* spool = std::getenv("BORVENDA_TEST_PRINTER_SPOOL");
    if (queue && spool) {
      queue_ = queue;
      spool_ = spool;
      return;
    }
    if (reason_.empty()) reason_ = "starting the CUPS test printer needs root";
  }
  // A queue of its own whose A4 sheet has these unprintable margins ("left bottom right top", points).
  explicit CupsQueue(const std::string& margins) {
    if (::geteuid() != 0)
      reason_ = "starting the CUPS test printer needs root";
    else
      StartOwn(margins);
  }
  // A queue of its own whose printer takes every job and then fails it (a paper jam); the error
  // policy (abort-job, stop-printer, retry-job) says what becomes of the job.
  struct Failing {
    std::string errorPolicy;
  };
  explicit CupsQueue(const Failing& failing) {
    if (::geteuid() != 0)
      reason_ = "starting the CUPS test printer needs root";
    else
      StartOwn("14 28 14 14", "borvendafail " + failing.errorPolicy);
  }
  // An instance of the queue ("QUEUE/NAME") with these options ("-o name=value ..."), removed
  // again with the queue.
  bool AddInstance(const std::string& name, const std::string& options) {
    if (queue_.empty()) return false;
    instances_.push_back(queue_ + "/" + name);
    return std::system(("lpoptions -p " + instances_.back() + " " + options + " >/dev/null 2>&1").c_str()) == 0;
  }
  ~CupsQueue() {
    for (const std::string& instance : instances_)
      if (std::system(("lpoptions -x " + instance + " >/dev/null 2>&1").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", instance.c_str());
    if (own_) {
      // Leave the machine as found: the scheduler stops again if this test started it and no
      // other queue (another test run's) is left on it.
      std::string cmd = schedulerWasRunning_ ? "lpadmin -x " + queue_ : "'" + tool_ + "/stop' " + queue_;
      if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", queue_.c_str());
      fs::remove_all(spool_);
    }
  }
  bool Ready() const {
    return !queue_.empty() && platform::GetQueueStatus(queue_).state == platform::QueueState::kReady;
  }
  const std::string& Queue() const { return queue_; }
  const std::string& Reason() const { return reason_; }

  std::vector<fs::path> Jobs() const {
    std::vector<fs::path> jobs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(spool_, ec))
      if (e.path().extension() == ".pdf") jobs.push_back(e.path());
    return jobs;
  }
  // The jobs after the first `before`, in the order the spooler numbered them, once there are
  // `count` of them; fewer when they do not come within 30 s.
  std::vector<std::string> WaitForJobs(size_t before, size_t count) const {
    std::vector<fs::path> jobs;
    for (int i = 0; i < 300; ++i) {
      jobs = Jobs();
      if (jobs.size() >= before + count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    auto id = [](const fs::path& p) { return std::stol(p.stem().string().substr(4)); };
    std::sort(jobs.begin(), jobs.end(), [&](const fs::path& a, const fs::path& b) { return id(a) < id(b); });
    std::vector<std::string> out;
    for (size_t i = before; i < jobs.size(); ++i) out.push_back(jobs[i].string());
    return out;
  }
  // Whether no job waits in the queue to come out later: one handed over stays listed until its
  // file is written.
  bool Idle() const { return std::system(("lpstat -o " + queue_ + " 2>/dev/null | grep -q .").c_str()) != 0; }

  // The title the job was given, as the spooler handed it to the printer.
  static std::string Title(const std::string& job) {
    std::ifstream in(fs::path(job).replace_extension(".title"));
    std::string title;
    std::getline(in, title);
    return title;
  }
  // The job that appears after `before` jobs, once its file is complete.
  std::string WaitForJob(size_t before) const {
    for (int i = 0; i < 300; ++i) {
      auto jobs = Jobs();
      if (jobs.size() > before) {
        std::sort(jobs.begin(), jobs.end(),
                  [](const fs::path& a, const fs::path& b) { return fs::last_write_time(a) < fs::last_write_time(b); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return jobs.back().string();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

 private:
  bool StartOwn(const std::string& margins = "14 28 14 14", const std::string& backend = {}) {
    static int started = 0;
    const std::string tool = BORVENDA_SOURCE_DIR "/tests/test_printer";
    schedulerWasRunning_ = std::system("lpstat -r 2>/dev/null | grep -q 'is running'") == 0;
    const std::string id = std::to_string(::getpid()) + "_" + std::to_string(++started);
    const std::string queue = "BORVENDA_TEST_" + id;
    const std::string spool = "/tmp/borvenda-test-spool-" + id;
    const std::string cmd =
        "'" + tool + "/start' " + queue + " " + spool + " '" + margins + "' " + backend + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
      reason_ = "the CUPS test printer did not start";
      return false;
    }
    tool_ = tool;
    queue_ = queue;
    spool_ = spool;
    own_ = true;
    return true;
  }

  std::string queue_;
  std::string spool_;
  std::string reason_;
  std::string tool_;
  std::vector<std::string> instances_;
  bool own_ = false;
  bool schedulerWasRunning_ = false;
};

}  // namespace output_test
