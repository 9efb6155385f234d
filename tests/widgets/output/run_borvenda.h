#pragma once
// The borvenda executable run as a user runs it: in a program folder, without a display.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace output_test {

struct RunResult {
  int exitCode;
  std::string err;
};

inline RunResult RunBorvenda(const std::filesystem::path& folder, const std::string& args) {
  const std::filesystem::path err = folder / "stderr.txt";
  const std::string cmd = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                          BORVENDA_PROGRAM_DIR "/borvenda' " + args + " >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream in(err);
  std::stringstream s;
  s << in.rdbuf();
  std::filesystem::remove(err);
  return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, s.str()};
}

}  // namespace output_test
