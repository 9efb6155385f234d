#pragma once
// Another process on the address file of a program folder (the program store_other_copy), started
// as the system starts programs: byte-range locks belong to an open file of another process, so
// this is what a second copy of the program on the same file sees.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process_run.h"

class OtherCopy {
 public:
  // Starts the copy with its command (see other_copy_main.cpp); a command that holds something
  // returns once the copy holds it.
  OtherCopy(const std::filesystem::path& folder, const std::vector<std::string>& command, bool awaitHold = true)
      : folder_(folder), tag_(std::to_string(counter_++)) {
    std::vector<std::string> argv{BORVENDA_OTHER_COPY, folder.string()};
    argv.insert(argv.end(), command.begin(), command.end());
    pid_ = test_support::StartProcess(folder, argv, Capture());
    EXPECT_GT(pid_, 0);
    if (!awaitHold || pid_ <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(folder / "bereit") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(test_support::ReadWholeFile(folder / "bereit"), "y") << "the other copy does not hold it";
  }
  ~OtherCopy() { Release(); }
  OtherCopy(const OtherCopy&) = delete;
  OtherCopy& operator=(const OtherCopy&) = delete;

  // Lets go and waits for the end; the exit code of the copy.
  int Release() {
    if (pid_ <= 0) return code_;
    std::ofstream(folder_ / "los") << "";
    const test_support::ProcessRun run = test_support::FinishProcess(pid_, Capture(), std::chrono::seconds(300));
    pid_ = 0;
    std::filesystem::remove(folder_ / "los");
    std::filesystem::remove(folder_ / "bereit");
    EXPECT_FALSE(run.hung);
    EXPECT_TRUE(run.err.empty()) << run.err;
    code_ = run.code;
    return code_;
  }

 private:
  test_support::Capture Capture() const { return {folder_ / ("copy-out" + tag_), folder_ / ("copy-err" + tag_)}; }

  std::filesystem::path folder_;
  std::string tag_;
  pid_t pid_ = 0;
  int code_ = -1;
  static inline int counter_ = 0;
};
