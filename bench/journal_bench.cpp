// Appending one row to the journal at 10 and at 1 000 000 rows, as every print appends one:
// the time per append (each one flushed to the disk, as a print's is) and the bytes the file grows
// by per row; the same on the server store (its own PostgreSQL server), each append one
// transaction as a print's.
//
//   journal_bench [--benchmark_filter=...]
//
// The journal is written once per size into a temporary program folder, every row whole; on the
// server into a database of its own per size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "settings/folders.h"
#include "store/file/journal.h"
#include "store/file/journal_file.h"
#include "store/postgres/pg_journal.h"
#include "tests/support/pg_test_server.h"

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

// A database whose journal holds `rows` rows, filled by the server itself; its connection string.
std::string MakeServerJournal(testing_pg::TestServer& pg, uint32_t rows) {
  const std::string conninfo = pg.CreateDatabase();
  store::pg::ServerJournal journal(conninfo, 60);
  store::JournalRow first = SampleRow(0);
  std::string error;
  if (!journal.Record(first, error)) std::exit(2);  // creates the tables
  pg.Query(conninfo,
           "SET statement_timeout = 0; INSERT INTO borvenda_journal (lfd, zeit, arbeitsplatz, formular, "
           "name, name2, strasse, stadt, land, verwendung, verwendung2, datum, betrag, gebuehr, summe, "
           "nummer, datei, ausgabe, auftrag, auftragsliste, zeile, stand, standdatum, paket, token) "
           "SELECT i, now(), 'kasse-2', i % 5, 'Firma Nummer ' || i, 'Herr Kunde ' || i % 977, "
           "'Lindenweg ' || i % 211, (10000 + i % 89999) || ' Musterstadt', 'Deutschland', 'Rechnung ' || i, "
           "'Kunde ' || i % 5000, '18.12.2026', 1999 + i % 100000, 0, 1999 + i % 100000, 0, false, "
           "'Buero', i, '', 0, 1, 0, 0, md5(i::text) FROM generate_series(2, " +
               std::to_string(rows) +
               ") i; "
               "UPDATE borvenda_journal_zaehler SET lfd = " +
               std::to_string(rows));
  const std::string counted = pg.Query(conninfo, "SELECT count(*) FROM borvenda_journal");
  if (counted != std::to_string(rows)) {
    std::fprintf(stderr, "the journal could not be filled: %s\n", counted.c_str());
    std::exit(2);
  }
  pg.Query(conninfo, "VACUUM ANALYZE borvenda_journal");
  return conninfo;
}

// The database of each size, filled once for the append and the read.
std::string ServerJournalOf(benchmark::State& state) {
  static std::map<int64_t, std::string> made;
  std::string why;
  testing_pg::TestServer* pg = testing_pg::TestServer::Get(why);
  if (!pg) {
    state.SkipWithError(why.c_str());
    return {};
  }
  std::string& conninfo = made[state.range(0)];
  if (conninfo.empty()) conninfo = MakeServerJournal(*pg, static_cast<uint32_t>(state.range(0)));
  return conninfo;
}

void BM_ServerJournalAppend(benchmark::State& state) {
  const std::string conninfo = ServerJournalOf(state);
  if (conninfo.empty()) return;
  store::pg::ServerJournal journal(conninfo, 60);
  std::string why;
  // Where the numbers stand: an earlier run of this size appended some already.
  uint32_t i = static_cast<uint32_t>(
      std::stoul(testing_pg::TestServer::Get(why)->Query(conninfo, "SELECT lfd FROM borvenda_journal_zaehler")));
  for (auto _ : state) {
    store::JournalRow row = SampleRow(i++);
    std::string error;
    if (!journal.Record(row, error) || row.lfd != i) {
      state.SkipWithError(error.empty() ? "the row got another Lfd" : error.c_str());
      break;
    }
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_ServerJournalAppend)->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Every row read, a page at a time, as the address tool's list and export read them.
void BM_ServerJournalRead(benchmark::State& state) {
  const std::string conninfo = ServerJournalOf(state);
  if (conninfo.empty()) return;
  store::pg::ServerJournal journal(conninfo, 60);
  uint64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    std::string error;
    if (!journal.Read([&rows](const store::JournalRow&) { ++rows; }, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_ServerJournalRead)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
