// The address store on a file of 100 000 addresses (34.4 MB): scanning, finding, appending and
// importing, against reading the same file once sequentially. At the end the scans' times are
// printed as multiples of that read, measured in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/adressen/address_tool.h"
#include "settings/folders.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/file/address_search.h"
#include "store/search_form.h"

namespace {

// The fixture writes this many records. BM_SearchTermInEveryAddress expects this many hits, and
// the find benchmarks look up numbers near it.
constexpr int kAddresses = 100000;

// Everything lives in a temporary folder named after the process id, so runs that happen at the
// same time do not share files.
struct Fixture {
  std::filesystem::path folder;
  std::string dataFile;
  std::string importFile;
  uint64_t length = 0;

  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("borvenda_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "daten");
    settings::SetProgramFolder(folder.string());
    dataFile = (folder / "daten" / "formadr.dat").string();
    std::string bytes;
    bytes.reserve(size_t{kAddresses} * CAddressRecord::kRecordSize);
    // One buffer is reused for all records. Reset before each Exchange makes Data and Position
    // cover only the current record.
    CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
    for (int i = 0; i < kAddresses; ++i) {
      CAddressRecord r;
      r.Belegt = 1;
      r.Nummer = i + 1;
      r.Extern = i + 1;
      r.SetName("Firma Nummer " + std::to_string(i));
      // Name2 repeats every 977 addresses, so "Herr Kunde 500" occurs at i = 500, 1477, 2454 and
      // so on.
      r.SetName2("Herr Kunde " + std::to_string(i % 977));
      r.SetStrasse("Lindenweg " + std::to_string(i % 211));
      // Every town ends in "Musterstadt", the term that BM_SearchTermInEveryAddress expects in all
      // kAddresses records. Postcodes run from 10000 to 99998.
      r.SetStadt(std::to_string(10000 + i % 89999) + " Musterstadt");
      r.SetLand("Deutschland");
      r.SetVerwendung("Rechnung " + std::to_string(i));
      r.SetVerwendung2("Kundennummer " + std::to_string(i * 7));
      r.SetEinlieferungsdatum("12.03.2015");
      buffer.Reset(CRecordBuffer::Direction::kStore);
      r.Exchange(buffer);
      bytes.append(reinterpret_cast<const char*>(buffer.Data()), buffer.Position());
    }
    // The whole file is written in one go. Its byte length is kept for Restore and for the
    // bytes-processed figures.
    std::ofstream(dataFile, std::ios::binary) << bytes;
    length = bytes.size();
    std::string csv =
        "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt\n";
    // These 10 000 rows are the input for BM_Import10000Rows. Each row has 0 in the Nummer column.
    for (int i = 0; i < 10000; ++i) {
      // The import file is UTF-8, so these literals stay as the compiler stores them.
      csv += "0;Neue Firma " + std::to_string(i) + ";Frau Müller;Hauptstraße " + std::to_string(i) +
             ";12345 Ärzen;;Rechnung;;01.02.2015;01.02.2015;\n";
    }
    importFile = (folder / "import.csv").string();
    std::ofstream(importFile, std::ios::binary) << csv;
  }
  // The fixture is a function-local static, so the folder is removed at program exit.
  ~Fixture() { std::filesystem::remove_all(folder); }
  // Back to the 100 000 addresses after a benchmark that added some.
  void Restore() const {
    // Truncating to the first length drops every record appended since. The program aborts if this
    // fails, because the later benchmarks count on exactly kAddresses records.
    if (truncate(dataFile.c_str(), static_cast<off_t>(length)) != 0) std::abort();
  }
};

// The fixture is built on the first call, before that benchmark's timed loop starts.
Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_ReadFileSequentially(benchmark::State& state) {
  const Fixture& data = Data();
  // This is the baseline: 262144-byte (256 KiB) blocks are read and only their lengths are summed,
  // with no parsing.
  std::vector<char> block(262144);
  for (auto _ : state) {
    const int fd = open(data.dataFile.c_str(), O_RDONLY | O_CLOEXEC);
    uint64_t total = 0;
    ssize_t n;
    while ((n = read(fd, block.data(), block.size())) > 0) total += static_cast<uint64_t>(n);
    close(fd);
    benchmark::DoNotOptimize(total);
  }
  // Each scan reports the full file length per iteration, so its throughput can be compared with
  // this plain read.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.length));
}
BENCHMARK(BM_ReadFileSequentially)->Unit(benchmark::kMillisecond);

// The search as the program runs it.
void BM_SearchAllAddresses(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) {
    // A new search per iteration scans from the start of the file each time.
    CAddressSearch search("kunde 500");
    CAddressRecord r;
    int hits = 0;
    while (search.Next(r)) ++hits;
    if (hits == 0) state.SkipWithError("no match");
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.length));
}
BENCHMARK(BM_SearchAllAddresses)->Unit(benchmark::kMillisecond);

// A term in every address: every record is a hit and is loaded, the search's worst case.
void BM_SearchTermInEveryAddress(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) {
    CAddressSearch search("musterstadt");
    CAddressRecord r;
    int hits = 0;
    while (search.Next(r)) ++hits;
    if (hits != kAddresses) state.SkipWithError("not every address found");
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.length));
}
BENCHMARK(BM_SearchTermInEveryAddress)->Unit(benchmark::kMillisecond);

// The same search loading every record into its object and testing it.
void BM_SearchAllAddressesByIterate(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) {
    CAddressRecord r;
    store::Address address;
    int hits = 0;
    // Each record is converted to a store::Address and matched with the same term as
    // BM_SearchAllAddresses.
    while (GetAddressFile().Iterate(r, false)) {
      ToAddress(r, address);
      hits += store::AddressMatches(address, "kunde 500") ? 1 : 0;
    }
    if (hits == 0) state.SkipWithError("no match");
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.length));
}
BENCHMARK(BM_SearchAllAddressesByIterate)->Unit(benchmark::kMillisecond);

// The same iteration without the search, to show what the search itself costs.
void BM_IterateAllAddresses(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) {
    CAddressRecord r;
    int count = 0;
    while (GetAddressFile().Iterate(r, false)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.length));
}
BENCHMARK(BM_IterateAllAddresses)->Unit(benchmark::kMillisecond);

void BM_FindByNummerCold(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    // A new file object per iteration makes every lookup begin with an empty index. The number
    // looked up, 99 990, lies near the end of the file.
    CRecordFile file;  // a fresh copy of the program: no index yet
    file.SetControlSize(CAddressRecord::kRecordSize);
    CAddressRecord prototype;
    file.Setup(prototype, 380, "formadr.dat", false, false);
    file.EnableIndex(true);
    CAddressRecord r;
    if (!file.FindByNummer(kAddresses - 10, &r)) state.SkipWithError("not found");
  }
}
BENCHMARK(BM_FindByNummerCold)->Unit(benchmark::kMillisecond);

void BM_FindByNummerWarm(benchmark::State& state) {
  Data();
  CAddressRecord r;
  // This untimed lookup comes before the loop, so the timed lookups run against an index that is
  // already filled.
  GetAddressFile().FindByNummer(kAddresses, &r);  // fills the index of the process-wide file
  for (auto _ : state) {
    if (!GetAddressFile().FindByNummer(kAddresses - 10, &r)) state.SkipWithError("not found");
  }
}
BENCHMARK(BM_FindByNummerWarm)->Unit(benchmark::kMicrosecond);

void BM_AppendOne(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) {
    CAddressRecord r;
    r.SetName("Neu");
    // Restore runs outside the timing after each append, so every iteration appends to a file of
    // kAddresses records.
    if (!GetAddressFile().Save(r)) state.SkipWithError("append failed");
    state.PauseTiming();
    data.Restore();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppendOne)->Unit(benchmark::kMillisecond);

void BM_Import10000Rows(benchmark::State& state) {
  const Fixture& data = Data();
  for (auto _ : state) {
    std::ostringstream out, err;
    // The command-line tool imports the CSV. Its output and error text are captured in the two
    // streams and then discarded.
    if (cli::RunAddressTool({"import", data.importFile}, out, err) != 0) state.SkipWithError("import failed");
    state.PauseTiming();
    data.Restore();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Import10000Rows)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's time, for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Each run is printed as usual, then the adjusted real time of error-free iteration runs is kept
  // under the benchmark's name. Aggregate rows are skipped.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown arguments end the program with 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto read = reporter.times.find("BM_ReadFileSequentially");
  // Ratios are printed only if the baseline ran and took a positive time, which also avoids
  // dividing by zero. For example, a read of 10 ms and a search of 25 ms print 2.50. Benchmarks
  // left out by a filter are skipped.
  if (read != reporter.times.end() && read->second > 0) {
    for (const char* name : {"BM_SearchAllAddresses", "BM_SearchTermInEveryAddress", "BM_SearchAllAddressesByIterate",
                             "BM_IterateAllAddresses"}) {
      const auto it = reporter.times.find(name);
      if (it != reporter.times.end())
        std::printf("%s / BM_ReadFileSequentially = %.2f\n", name, it->second / read->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
