#pragma once
// Runs a program as a user would: its own process in a given folder, its output in files, and a
// time limit so that a hang shows as a failure instead of stopping the suite. Starting and waiting
// differ per system: process_run_posix.h (fork), process_run_windows.h (CreateProcess).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct ProcessRun {
  int code = -1;      // exit code; -1 for a signal
  bool hung = false;  // killed at the time limit
  std::string out, err;
};

// Where a process's standard output and standard error go.
struct Capture {
  std::filesystem::path out, err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace test_support

#ifdef _WIN32
#include "tests/support/process_run_windows.h"
#else
#include "tests/support/process_run_posix.h"
#endif

namespace test_support {

inline ProcessRun RunProcess(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                             const Capture& capture, std::chrono::seconds limit) {
  return FinishProcess(StartProcess(folder, argv, capture), capture, limit);
}

}  // namespace test_support
