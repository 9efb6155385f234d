// The journal window on a journal of 1 000 000 rows (1000 a day over 1000 days, about 1 GB):
//   - OpenToday: from creating the window to its first painted screen with today's rows, as the
//     menu command opens it;
//   - LoadAll: the whole journal into the list (a range of every day), the worst a user can ask;
//   - Search: the search over recipient and purpose lines of all rows held;
//   - OpenTotal: the status bar's open sum, which reads every row;
// each with the peak resident memory of the process after it (counter peak_MB; it only grows, so
// the benchmarks run in this order).
//
//   journal_window_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QPixmap>
#include <filesystem>
#include <string>

#include "app/journal_dlg.h"
#include "app/journal_table_model.h"
#include "bench/journal_generator.h"
#include "bench/process_usage.h"
#include "settings/folders.h"
#include "store/file/journal_file.h"
#include "store/journal.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRows = 1000000;
constexpr uint32_t kRowsPerDay = 1000;

fs::path& Folder() {
  static fs::path folder;
  return folder;
}

void PeakCounter(benchmark::State& state) {
  state.counters["peak_MB"] = static_cast<double>(bench::PeakKilobytes()) / 1024.0;
}

void BM_OpenToday(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    app::CJournalDlg dialog;
    dialog.show();
    // What the screen gets: the whole window painted once.
    const QPixmap screen = dialog.grab();
    benchmark::DoNotOptimize(screen.cacheKey());
    rows = dialog.Model()->rowCount();
  }
  state.counters["rows_shown"] = rows;
  PeakCounter(state);
}
BENCHMARK(BM_OpenToday)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

app::JournalTableModel& AllRows() {
  static app::JournalTableModel model;
  return model;
}

void BM_LoadAll(benchmark::State& state) {
  for (auto _ : state) {
    std::string message;
    if (!AllRows().Load(0, INT64_MAX / 2, message)) state.SkipWithError(message.c_str());
  }
  state.counters["rows"] = AllRows().rowCount();
  PeakCounter(state);
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Search(benchmark::State& state) {
  for (auto _ : state) {
    // A customer number in the second purpose line: a few hundred of the million.
    AllRows().SetFilter({"kunde 4711", false});
    benchmark::DoNotOptimize(AllRows().rowCount());
  }
  state.counters["rows_found"] = AllRows().rowCount();
  AllRows().SetFilter({});
  PeakCounter(state);
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_OpenTotal(benchmark::State& state) {
  store::journal::OpenTotal total;
  for (auto _ : state) {
    std::string message;
    if (!store::journal::ReadOpenTotal(total, message)) state.SkipWithError(message.c_str());
  }
  state.counters["open_rows"] = static_cast<double>(total.rows);
  PeakCounter(state);
}
BENCHMARK(BM_OpenTotal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Folder() = fs::temp_directory_path() / ("borvenda_journal_window_bench_" + std::to_string(::getpid()));
  fs::create_directories(Folder() / "daten");
  settings::SetProgramFolder(Folder().string());
  const QDateTime start = QDateTime::currentDateTime();
  if (!bench::WriteGeneratedJournal(store::JournalFilePath(), kRows, kRowsPerDay)) return 2;
  std::fprintf(stderr, "journal of %u rows written in %lld ms\n", kRows,
               static_cast<long long>(start.msecsTo(QDateTime::currentDateTime())));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Folder());
  return 0;
}
