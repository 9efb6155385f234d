#pragma once
// The borvenda executable run as a user runs it: in a program folder, without a display.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace output_test {

struct RunResult {
  int exitCode;
  std::string err;
  std::string out;
};

// `env` is put before the program (VAR=value ...). The captured output lives outside `folder`.
inline RunResult RunBorvenda(const std::filesystem::path& folder, const std::string& args, const std::string& env = {}) {
  const std::filesystem::path err = std::filesystem::temp_directory_path() / ("bv-stderr-" + std::to_string(::getpid()));
  const std::filesystem::path out = std::filesystem::temp_directory_path() / ("bv-stdout-" + std::to_string(::getpid()));
  const std::string cmd = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env +
                          " '" BORVENDA_PROGRAM_DIR "/borvenda' " + args + " >'" + out.string() + "' 2>'" + err.string() +
                          "'";
  const int status = std::system(cmd.c_str());
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(p);
    return s.str();
  };
  std::string e = slurp(err);
  return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, e, slurp(out)};
}

}  // namespace output_test
