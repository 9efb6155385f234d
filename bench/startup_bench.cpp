// From starting the borvenda executable to its first painted main window. The program is started
// in a fresh copy of the program folder (with a sender, so no dialog opens) and ends itself right
// after its first paint (BORVENDA_QUIT_AFTER_FIRST_PAINT). Runs on the platform of the
// environment: offscreen unless QT_QPA_PLATFORM says otherwise (for example xcb with DISPLAY).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path ProgramCopy() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("borvenda-startup-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(BORVENDA_PROGRAM_DIR, dir, fs::copy_options::recursive);
    fs::remove_all(dir / "daten");
    fs::create_directories(dir / "daten");
    std::ofstream(dir / "daten" / "data.ini", std::ios::binary) << "[GLOBAL]\r\nName=Muster GmbH\r\n";
    return dir;
  }();
  return folder;
}

void BM_StartToFirstPaint(benchmark::State& state) {
  const fs::path folder = ProgramCopy();
  const std::string exe = (folder / "borvenda").string();
  setenv("BORVENDA_QUIT_AFTER_FIRST_PAINT", "1", 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::current_path(folder);
  // The machine may be busy with other work; the program's own processor time shows what it costs.
  double childCpuSeconds = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("borvenda cannot be started");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    childCpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("borvenda did not end after its first paint");
      break;
    }
  }
  state.counters["program_cpu_ms"] = benchmark::Counter(childCpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
