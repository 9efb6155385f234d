// Appending one address to a large address file (as a print stores it, and as an import of one
// row does), side by side with reading the same file once:
// processor time (user + system) per run and the peak memory of a fresh process for each.
//
//   append_bench [ADDRESSES] [RUNS]      (1 000 000 addresses and 5 runs unless given)
//
// Each case runs in its own process (this program started again), so that its peak resident
// memory (getrusage's ru_maxrss) is its own. The file is written once into a temporary folder;
// its pages are in the page cache for both cases, so both measure the processor, not the disk.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_usage.h"
#include "settings/folders.h"
#include "store/file/address_file.h"
#include "store/file/address_record.h"

namespace {

using bench::CpuSeconds;
using bench::PeakKilobytes;

// Addresses as a shop's file holds them: numbers 1..n, all occupied, texts filled.
void WriteFile(const std::string& path, long addresses) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::exit(2);
  std::vector<uint8_t> block;
  CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
  for (long i = 0; i < addresses; ++i) {
    CAddressRecord r;
    r.Belegt = 1;
    r.Nummer = static_cast<int32_t>(i + 1);
    r.Extern = static_cast<int32_t>(i < 999999 ? i + 1 : -1);
    r.SetName("Firma Nummer " + std::to_string(i));
    r.SetName2("Herr Kunde " + std::to_string(i % 977));
    r.SetStrasse("Lindenweg " + std::to_string(i % 211));
    r.SetStadt(std::to_string(10000 + i % 89999) + " Musterstadt");
    r.SetLand("Deutschland");
    r.SetVerwendung("Rechnung " + std::to_string(i));
    r.SetEinlieferungsdatum("12.03.2015");
    buffer.Reset(CRecordBuffer::Direction::kStore);
    r.Exchange(buffer);
    block.insert(block.end(), buffer.Data(), buffer.Data() + buffer.Position());
    if (block.size() >= (1u << 22) || i + 1 == addresses) {
      if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::exit(2);
      block.clear();
    }
  }
  close(fd);
}

// One case in this process: prints "cpu-seconds-per-run peak-kilobytes".
int RunCase(const std::string& which, const std::string& folder, int runs) {
  settings::SetProgramFolder(folder);
  const std::string path = folder + "/daten/formadr.dat";
  const off_t length = static_cast<off_t>(std::filesystem::file_size(path));
  double cpu = 0;
  for (int run = 0; run < runs; ++run) {
    const double start = CpuSeconds();
    if (which == "read") {
      // What the engine's scan cannot go below: the file read in the same 256 KB pieces.
      if (bench::ReadInPieces(path, CRecordFile::kChunkBytes) == 0) return 3;
    } else if (which == "append") {
      CAddressRecord r;
      r.SetName("Neu");
      if (!GetAddressFile().Save(r)) return 3;
    } else {
      // One row through the all-or-nothing path of the address tool's import.
      CAddressRecord r;
      r.SetName("Neu");
      if (GetAddressFile().AppendAll({&r}).written != 1) return 3;
    }
    cpu += CpuSeconds() - start;
    // Back to the same file for the next run; not counted.
    if (which != "read" && truncate(path.c_str(), length) != 0) return 3;
  }
  std::printf("%.4f %ld\n", cpu / runs, PeakKilobytes());
  return 0;
}

struct Result {
  double cpu = 0;
  long peakKb = 0;
};

Result RunChild(const std::string& which, const std::string& folder, int runs) {
  int out[2];
  if (pipe(out) != 0) std::exit(2);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const std::string runsText = std::to_string(runs);
    execl("/proc/self/exe", "append_bench", "--case", which.c_str(), folder.c_str(), runsText.c_str(), nullptr);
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
    std::fprintf(stderr, "case %s failed\n", which.c_str());
    std::exit(1);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--case") == 0) return RunCase(argv[2], argv[3], std::atoi(argv[4]));
  const long addresses = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("borvenda_append_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "daten");
  WriteFile((folder / "daten" / "formadr.dat").string(), addresses);
  RunChild("read", folder.string(), 1);  // into the page cache
  const Result read = RunChild("read", folder.string(), runs);
  const Result append = RunChild("append", folder.string(), runs);
  const Result import = RunChild("import", folder.string(), runs);
  std::filesystem::remove_all(folder);
  std::printf("%ld addresses (%.1f MB), %d runs each, processor time per run and peak memory of the process\n",
              addresses, static_cast<double>(addresses) * CAddressRecord::kRecordSize / 1e6, runs);
  std::printf("  read the file once   %8.3f s  %8.1f MB\n", read.cpu, static_cast<double>(read.peakKb) / 1024);
  std::printf("  append one address   %8.3f s  %8.1f MB\n", append.cpu, static_cast<double>(append.peakKb) / 1024);
  std::printf("  import one address   %8.3f s  %8.1f MB\n", import.cpu, static_cast<double>(import.peakKb) / 1024);
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("  append / read        %8.2f    %8.2f\n", ratio(append.cpu, read.cpu),
              ratio(static_cast<double>(append.peakKb), static_cast<double>(read.peakKb)));
  std::printf("  import / read        %8.2f    %8.2f\n", ratio(import.cpu, read.cpu),
              ratio(static_cast<double>(import.peakKb), static_cast<double>(read.peakKb)));
  return 0;
}
