#pragma once
// Runs the built borvenda-adressen in a program folder as a user would, its output in files of
// that folder ("out" and "err" with a tag), with a time limit.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_run.h"

inline const std::string kToolPath = std::string(BORVENDA_PROGRAM_DIR) + "/borvenda-adressen";

using ToolRun = test_support::ProcessRun;
using test_support::ReadWholeFile;

inline test_support::Capture ToolCapture(const std::filesystem::path& folder, const std::string& tag) {
  return {folder / ("out" + tag), folder / ("err" + tag)};
}

inline pid_t StartTool(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       const std::string& tag) {
  std::vector<std::string> argv{kToolPath};
  argv.insert(argv.end(), args.begin(), args.end());
  return test_support::StartProcess(folder, argv, ToolCapture(folder, tag));
}

inline ToolRun FinishTool(const std::filesystem::path& folder, pid_t pid, const std::string& tag,
                          std::chrono::seconds limit = std::chrono::seconds(60)) {
  return test_support::FinishProcess(pid, ToolCapture(folder, tag), limit);
}
