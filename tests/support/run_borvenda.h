#pragma once
// The borvenda executable run as a user runs it: in a program folder, without a display, with a
// time limit (a hang gives exit code -1).

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/process_run.h"

namespace output_test {

struct RunResult {
  int exitCode;
  std::string err;
  std::string out;
};

// `args` as a shell reads them; `env` is put before the program (VAR=value ...). The captured
// output lives outside `folder`.
inline RunResult RunBorvenda(const std::filesystem::path& folder, const std::string& args, const std::string& env = {},
                             std::chrono::seconds limit = std::chrono::seconds(120)) {
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  const std::string id = std::to_string(::getpid());
  const test_support::Capture capture{temp / ("bv-stdout-" + id), temp / ("bv-stderr-" + id)};
  const std::string command = "exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env +
                              " '" BORVENDA_PROGRAM_DIR "/borvenda' " + args;
  const test_support::ProcessRun run = test_support::RunProcess(folder, {"/bin/sh", "-c", command}, capture, limit);
  std::filesystem::remove(capture.out);
  std::filesystem::remove(capture.err);
  return RunResult{run.code, run.err, run.out};
}

}  // namespace output_test
