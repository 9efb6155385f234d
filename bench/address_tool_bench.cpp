// `borvenda-adressen list`, `export` and `check` on 1 000 000 addresses, on the address file and
// on the PostgreSQL store (a server started for the run, as in the tests), each run as a process
// of its own as a user runs it: its processor time (user and system) as a multiple of `cat` of
// the address file, and its peak memory. Run: build-bench/bench/address_tool_bench [N]
// (BORVENDA_ADRESSEN=path runs another build of the tool).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "settings/data_ini.h"
#include "settings/folders.h"
#include "store/address_store.h"
#include "store/file/address_record.h"
#include "tests/support/pg_test_server.h"

namespace {

namespace fs = std::filesystem;

CAddressRecord Record(int i) {
  CAddressRecord r;
  r.Belegt = 1;
  r.Nummer = i + 1;
  r.Extern = i % 999999 + 1;  // an Extern stays below a million
  r.SetName("Firma Nummer " + std::to_string(i));
  r.SetName2("Herr Kunde " + std::to_string(i % 977));
  r.SetStrasse("Lindenweg " + std::to_string(i % 211));
  r.SetStadt(std::to_string(10000 + i % 89999) + (i % 50 == 0 ? " K\xF6ln" : " Musterstadt"));
  r.SetLand("Deutschland");
  r.SetVerwendung("Rechnung " + std::to_string(i));
  r.SetVerwendung2(i % 3 == 0 ? "Kunde; \"Stamm\"" : "Kundennummer " + std::to_string(i * 7));
  r.SetEinlieferungsdatum("12.03.2015");
  return r;
}

struct Usage {
  double cpu = 0;  // seconds, user and system
  long peakKb = 0;
  int code = -1;
};

// The program in `folder`, its standard output into `out`, measured by the kernel's account of it.
Usage Run(const fs::path& folder, const std::vector<std::string>& argv, const std::string& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  Usage usage;
  int status = 0;
  rusage r{};
  if (pid < 0 || wait4(pid, &status, 0, &r) != pid) return usage;
  usage.cpu = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
              static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  usage.peakKb = r.ru_maxrss;
  usage.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return usage;
}

// The best of three runs: the least disturbed by whatever else the machine does.
Usage Best(const fs::path& folder, const std::vector<std::string>& argv, const std::string& out) {
  Usage best;
  for (int i = 0; i < 3; ++i) {
    const Usage u = Run(folder, argv, out);
    if (i == 0 || u.cpu < best.cpu) best = u;
  }
  return best;
}

// What a run that did not end well wrote, for the reader of the figures.
void ShowStart(const std::string& out) {
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i)
    std::printf("    %s\n", lines[i].c_str());
}

void Report(const char* store, const char* what, const Usage& u, double cat) {
  std::printf("%-6s %-7s %7.3f s  %5.1f x cat  %7.1f MB  exit %d\n", store, what, u.cpu, cat > 0 ? u.cpu / cat : 0.0,
              static_cast<double>(u.peakKb) / 1024.0, u.code);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
  // BORVENDA_ADRESSEN names another build of the tool, for figures before and after a change.
  const char* other = std::getenv("BORVENDA_ADRESSEN");
  const std::string tool = other ? other : std::string(BORVENDA_PROGRAM_DIR) + "/borvenda-adressen";
  const fs::path base = fs::temp_directory_path() / ("borvenda_tool_bench_" + std::to_string(getpid()));
  const fs::path file = base / "datei", server = base / "server";
  fs::create_directories(file / "daten");
  fs::create_directories(server / "daten");
  const std::string data = (file / "daten" / "formadr.dat").string();
  {
    std::ofstream out(data, std::ios::binary);
    CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
    for (int i = 0; i < count; ++i) {
      CAddressRecord r = Record(i);
      buffer.Reset(CRecordBuffer::Direction::kStore);
      r.Exchange(buffer);
      out.write(reinterpret_cast<const char*>(buffer.Data()), static_cast<std::streamsize>(buffer.Position()));
    }
  }
  std::printf("%d addresses, address file %.1f MB\n", count, static_cast<double>(fs::file_size(data)) / 1e6);
  const Usage cat = Best(file, {"cat", data}, "/dev/null");
  Report("", "cat", cat, cat.cpu);
  const std::string csv = (base / "export.csv").string();
  Report("file", "list", Best(file, {tool, "list"}, "/dev/null"), cat.cpu);
  Report("file", "export", Best(file, {tool, "export", csv}, "/dev/null"), cat.cpu);
  std::printf("               export %.1f MB\n", static_cast<double>(fs::file_size(csv)) / 1e6);
  const std::string checked = (base / "check.txt").string();
  const Usage fileCheck = Best(file, {tool, "check"}, checked);
  Report("file", "check", fileCheck, cat.cpu);
  if (fileCheck.code != 0) ShowStart(checked);

  std::string why;
  testing_pg::TestServer* pg = testing_pg::TestServer::Get(why);
  if (!pg) {
    std::printf("server: %s\n", why.c_str());
    fs::remove_all(base);
    return 0;
  }
  const std::string conninfo = pg->CreateDatabase();
  // Filled by a process of its own: a child inherits the peak memory of the process it was forked
  // from, and the tool's figures must be its own.
  const pid_t filler = fork();
  if (filler == 0) {
    std::unique_ptr<store::AddressStore> target = store::MakeAddressStore(conninfo);
    std::vector<store::Address> all(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) ToAddress(Record(i), all[static_cast<size_t>(i)]);
    _exit(target->TakeOver(all, count).written == all.size() ? 0 : 1);
  }
  int status = 0;
  if (filler < 0 || waitpid(filler, &status, 0) != filler || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::printf("server: could not be filled\n");
    fs::remove_all(base);
    return 1;
  }
  pg->Query(conninfo, "VACUUM ANALYZE adressen");
  settings::SetProgramFolder(server.string());
  CDataIni().WriteString(store::kAddressDatabaseKey, conninfo);
  Report("server", "list", Best(server, {tool, "list"}, "/dev/null"), cat.cpu);
  Report("server", "export", Best(server, {tool, "export", csv}, "/dev/null"), cat.cpu);
  const Usage serverCheck = Best(server, {tool, "check"}, checked);
  Report("server", "check", serverCheck, cat.cpu);
  if (serverCheck.code != 0) ShowStart(checked);
  fs::remove_all(base);
  return 0;
}
