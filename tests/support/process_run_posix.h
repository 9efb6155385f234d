#pragma once
// Starting and waiting for a test's process on Linux; included by process_run.h.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// argv[0] is the program's path. The process leads a process group of its own, so that the time
// limit also ends what it started (a shell's program).
inline pid_t StartProcess(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                          const Capture& capture) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(folder.c_str()) != 0) _exit(99);
    const int out = open(capture.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(capture.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(98);
  }
  return pid;
}

inline ProcessRun FinishProcess(pid_t pid, const Capture& capture, std::chrono::seconds limit) {
  ProcessRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(capture.out);
  run.err = ReadWholeFile(capture.err);
  return run;
}

}  // namespace test_support
