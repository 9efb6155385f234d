#pragma once
// Runs the built borvenda-adressen in a program folder as a user would: its own process, its
// output in files, and a time limit so that a hang shows as a failure instead of stopping the
// suite.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

inline const std::string kToolPath = std::string(BORVENDA_PROGRAM_DIR) + "/borvenda-adressen";

struct ToolRun {
  int code = -1;       // exit code; -1 for a signal
  bool hung = false;   // killed at the time limit
  std::string out, err;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline pid_t StartTool(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       const std::string& tag) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(99);
    const int out = open(("out" + tag).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(("err" + tag).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(kToolPath.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kToolPath.c_str(), argv.data());
    _exit(98);
  }
  return pid;
}

inline ToolRun FinishTool(const std::filesystem::path& folder, pid_t pid, const std::string& tag,
                          std::chrono::seconds limit = std::chrono::seconds(60)) {
  ToolRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(folder / ("out" + tag));
  run.err = ReadWholeFile(folder / ("err" + tag));
  return run;
}
