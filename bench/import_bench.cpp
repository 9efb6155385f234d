// Importing N addresses from a CSV file through the address tool's import (as
// "borvenda-adressen import" runs it) into an empty address file and into one of 1 000 000
// addresses, side by side with reading that file once and with writing N records plainly; and the
// file side of "migrate" (the file read into what the server takes) on both files.
// Processor time (user + system) per run and the peak memory of a fresh process for each.
//
//   import_bench [N...]      (10 000 and 100 000 unless given; BIG=addresses of the large file)
//
// Each case runs in its own process (this program started again), so that its peak resident
// memory (getrusage's ru_maxrss) is its own. The large file is built by the same import, from a
// CSV of BIG rows; the files are in the page cache for every case, so the cases measure the
// processor, not the disk.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/process_usage.h"
#include "cli/adressen/address_tool.h"
#include "settings/folders.h"
#include "store/address_store.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/migration.h"

namespace {

namespace fs = std::filesystem;

using bench::CpuSeconds;
using bench::PeakKilobytes;

// Rows as a shop's export holds them, about 130 bytes each.
void WriteCsv(const std::string& path, long rows) {
  std::ofstream out(path, std::ios::binary);
  out << "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt\n";
  for (long i = 0; i < rows; ++i) {
    out << i + 1 << ";Firma Nummer " << i << ";Herr Kunde " << i % 977 << ";Lindenweg " << i % 211 << ';'
        << 10000 + i % 89999 << " Musterstadt;Deutschland;Rechnung " << i << ";Kundennummer " << i * 7
        << ";12.03.2015;01.02.2020;" << (i % 3 == 0 ? "03.04.2021" : "") << '\n';
  }
  if (!out) std::exit(2);
}

// A target that takes the rows and keeps nothing: what migrate costs on the file's side.
class NoTarget : public store::AddressStore {
 public:
  std::string Description() const override { return "nichts"; }
  OpenState Open(Access, std::string&) override { return OpenState::kReady; }
  store::Lookup Find(int32_t, store::Address&) override { return store::Lookup::kMissing; }
  store::Lookup Recall(int32_t, store::Address&, std::string&) override { return store::Lookup::kMissing; }
  store::HeldWrite UpdateIfHeld(const store::Address&) override { return {}; }
  store::StoredEntry StoreNew(const store::Address&) override { return {}; }
  std::string NotStoredReason(const store::Address&, const std::string& why) const override { return why; }
  bool Search(std::string_view, const store::AddressVisitor&) override { return true; }
  bool List(const store::AddressVisitor&) override { return true; }
  store::Lookup Delete(int32_t) override { return store::Lookup::kMissing; }
  store::HeldWrite Restore(const store::Address&) override { return {}; }
  store::ImportOutcome Import(std::vector<store::Address>&) override { return {}; }
  store::ImportOutcome TakeOver(const std::vector<store::Address>& records, int32_t) override {
    store::ImportOutcome outcome;
    outcome.written = records.size();
    return outcome;
  }
  bool Count(uint64_t& count, std::string&) override {
    count = 0;
    return true;
  }
  store::CheckState Check(bool, const store::CheckReport&) override { return store::CheckState::kSound; }
  std::vector<std::string> Files() const override { return {}; }
};

// One case in this process: prints "cpu-seconds-per-run peak-kilobytes".
int RunCase(const std::string& which, const std::string& folder, const std::string& csv, int runs) {
  settings::SetProgramFolder(folder);
  const std::string path = folder + "/daten/formadr.dat";
  std::error_code ec;
  const auto length = fs::exists(path) ? fs::file_size(path) : 0;
  double cpu = 0;
  for (int run = 0; run < runs; ++run) {
    const double start = CpuSeconds();
    if (which == "read") {
      // What the engine's scan cannot go below: the file read in the same 256 KB pieces.
      if (bench::ReadInPieces(path, CRecordFile::kChunkBytes) == 0) return 3;
    } else if (which == "write") {
      // N records written plainly at the end of the file, 256 KB at a time: the floor of any import.
      const long records = std::atol(csv.c_str());
      CAddressRecord r;
      r.Belegt = 1;
      r.SetName("Firma");
      CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
      r.Exchange(buffer);
      std::vector<uint8_t> block;
      const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      for (long i = 0; i < records; ++i) {
        block.insert(block.end(), buffer.Data(), buffer.Data() + buffer.Position());
        if (block.size() >= CRecordFile::kChunkBytes || i + 1 == records) {
          if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return 3;
          block.clear();
        }
      }
      fdatasync(fd);
      close(fd);
    } else if (which == "import" || which == "build") {
      std::ostringstream out, err;
      if (cli::RunAddressTool({"import", csv}, out, err) != 0) {
        std::fprintf(stderr, "%s", err.str().c_str());
        return 3;
      }
    } else if (which == "migrate") {
      NoTarget target;
      const store::Migration migration = store::MigrateAddressFile(target);
      if (!migration.outcome.error.empty() || migration.outcome.written == 0) return 3;
    }
    cpu += CpuSeconds() - start;
    // Back to the same file for the next run; not counted.
    if (which == "import" || which == "write") {
      if (length == 0) {
        fs::remove(path, ec);
      } else if (truncate(path.c_str(), static_cast<off_t>(length)) != 0) {
        return 3;
      }
    }
  }
  std::printf("%.4f %ld\n", cpu / runs, PeakKilobytes());
  return 0;
}

struct Result {
  double cpu = 0;
  long peakKb = 0;
};

Result RunChild(const std::string& which, const std::string& folder, const std::string& csv, int runs) {
  int out[2];
  if (pipe(out) != 0) std::exit(2);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string runsText = std::to_string(runs);
    execl("/proc/self/exe", "import_bench", "--case", which.c_str(), folder.c_str(), csv.c_str(), runsText.c_str(),
          nullptr);
    _exit(4);
  }
  close(out[1]);
  char text[128] = {};
  ssize_t got = 0, n;
  while ((n = read(out[0], text + got, sizeof text - 1 - static_cast<size_t>(got))) > 0) got += n;
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Result result;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text, "%lf %ld", &result.cpu, &result.peakKb) != 2) {
    std::fprintf(stderr, "case %s %s failed\n", which.c_str(), folder.c_str());
    std::exit(1);
  }
  return result;
}

void Print(const char* what, long n, const Result& r) {
  std::printf("  %-34s %8ld  %8.3f s  %7.2f us/row  %8.1f MB\n", what, n, r.cpu, n > 0 ? r.cpu * 1e6 / n : 0.0,
              static_cast<double>(r.peakKb) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "--case") == 0) return RunCase(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {10000, 100000};
  const char* bigText = std::getenv("BIG");
  const long big = bigText ? std::atol(bigText) : 1000000;
  const fs::path root = fs::temp_directory_path() / ("borvenda_import_bench_" + std::to_string(getpid()));
  const auto folderFor = [&root](const std::string& name) {
    fs::create_directories(root / name / "daten");
    return (root / name).string();
  };

  // The large file, built by the program's own import.
  const std::string bigFolder = folderFor("big");
  const std::string bigCsv = (root / "big.csv").string();
  WriteCsv(bigCsv, big);
  const Result built = RunChild("build", bigFolder, bigCsv, 1);
  RunChild("read", bigFolder, "", 1);  // into the page cache
  const Result read = RunChild("read", bigFolder, "", 3);
  const Result migrateBig = RunChild("migrate", bigFolder, "", 1);

  std::printf("Import through the address tool (CSV of about 130 bytes a row), each case a fresh process:\n");
  std::printf("  %-34s %8s  %10s  %14s  %11s\n", "case", "rows", "processor", "per row", "peak memory");
  Print("build the large file (import)", big, built);
  Print("read the large file once", big, read);
  Print("migrate, file side, large file", big, migrateBig);
  for (const long n : sizes) {
    const std::string csv = (root / ("in" + std::to_string(n) + ".csv")).string();
    WriteCsv(csv, n);
    const std::string empty = folderFor("empty" + std::to_string(n));
    const Result intoEmpty = RunChild("import", empty, csv, 3);
    const Result write = RunChild("write", empty, std::to_string(n), 3);
    const Result intoBig = RunChild("import", bigFolder, csv, 3);
    RunChild("build", empty, csv, 1);
    const Result migrate = RunChild("migrate", empty, "", 1);
    Print("write N records plainly", n, write);
    Print("import N into an empty file", n, intoEmpty);
    Print(("import N into " + std::to_string(big)).c_str(), n, intoBig);
    Print("migrate, file side, N addresses", n, migrate);
  }
  fs::remove_all(root);
  return 0;
}
