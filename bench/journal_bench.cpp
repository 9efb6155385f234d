// Appending one row to the journal at 10 and at 1 000 000 rows, as every print appends one:
// the time per append (each one flushed to the disk, as a print's is) and the bytes the file grows
// by per row.
//
//   journal_bench [--benchmark_filter=...]
//
// The journal is written once per size into a temporary program folder, every row whole.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/folders.h"
#include "store/file/journal.h"
#include "store/file/journal_file.h"

namespace {

namespace fs = std::filesystem;

store::JournalRow SampleRow(uint32_t i) {
  store::JournalRow row;
  row.time = 1765000000 + i;
  row.workstation = "kasse-2";
  row.kind = static_cast<int>(i % 5);
  row.name = "Firma Nummer " + std::to_string(i);
  row.name2 = "Herr Kunde " + std::to_string(i % 977);
  row.strasse = "Lindenweg " + std::to_string(i % 211);
  row.stadt = std::to_string(10000 + i % 89999) + " Musterstadt";
  row.land = "Deutschland";
  row.verwendung = "Rechnung " + std::to_string(i);
  row.verwendung2 = "Kunde " + std::to_string(i % 5000);
  row.datum = "18.12.2026";
  row.amountCents = 1999 + i % 100000;
  row.output = "Buero";
  row.jobId = static_cast<int32_t>(i + 1);
  row.state = store::PaymentState::kOpen;
  return row;
}

// A journal of `rows` whole rows in a fresh program folder; its path.
std::string MakeJournal(uint32_t rows) {
  const fs::path folder =
      fs::temp_directory_path() / ("borvenda_journal_bench_" + std::to_string(::getpid()) + "_" + std::to_string(rows));
  fs::remove_all(folder);
  fs::create_directories(folder / "daten");
  settings::SetProgramFolder(folder.string());
  const std::string path = store::JournalFilePath();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::exit(2);
  std::vector<uint8_t> block;
  std::vector<uint8_t> row(store::kJournalRowBytes);
  for (uint32_t i = 0; i < rows; ++i) {
    store::JournalRow r = SampleRow(i);
    r.lfd = i + 1;
    if (!store::EncodeJournalRow(r, row.data())) std::exit(2);
    block.insert(block.end(), row.begin(), row.end());
    if (block.size() >= (1u << 22) || i + 1 == rows) {
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::exit(2);
      block.clear();
    }
  }
  ::fsync(fd);
  ::close(fd);
  return path;
}

void BM_JournalAppend(benchmark::State& state) {
  const uint32_t rows = static_cast<uint32_t>(state.range(0));
  const std::string path = MakeJournal(rows);
  store::JournalFile journal(path);
  const uint64_t before = fs::file_size(path);
  uint32_t i = rows;
  for (auto _ : state) {
    store::JournalRow row = SampleRow(i++);
    std::string error;
    if (!journal.Append(row, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(row.lfd);
  }
  const uint64_t after = fs::file_size(path);
  state.counters["bytes_per_row"] =
      static_cast<double>(after - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["rows"] = static_cast<double>(rows);
  fs::remove_all(fs::path(path).parent_path().parent_path());
}

BENCHMARK(BM_JournalAppend)->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
