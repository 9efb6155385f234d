// Importing N addresses into the address database on a PostgreSQL server started for the run, into
// an empty database and into one that holds 100 000 already: real time and the client's processor
// time, which should grow linearly with N (one COPY, no round trip per row).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "store/address_store.h"
#include "tests/support/pg_test_server.h"

namespace {

std::vector<store::Address> Addresses(int count, int first) {
  std::vector<store::Address> records(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    store::Address& r = records[static_cast<size_t>(i)];
    r.Name = "Firma Nummer " + std::to_string(first + i);
    r.Strasse = "Lindenweg " + std::to_string(i % 211);
    r.Stadt = std::to_string(10000 + i % 89999) + " Musterstadt";
    r.Verwendung = "Rechnung " + std::to_string(first + i);
  }
  return records;
}

void BM_ServerImport(benchmark::State& state) {
  std::string why;
  testing_pg::TestServer* pg = testing_pg::TestServer::Get(why);
  if (!pg) {
    state.SkipWithError(why.c_str());
    return;
  }
  const int count = static_cast<int>(state.range(0));
  const int held = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    const auto server = store::MakeAddressStore(pg->CreateDatabase());
    if (held > 0) {
      std::vector<store::Address> before = Addresses(held, 0);
      if (server->Import(before).written != before.size()) state.SkipWithError("could not fill the database");
    }
    std::vector<store::Address> records = Addresses(count, held);
    state.ResumeTiming();
    const store::ImportOutcome outcome = server->Import(records);
    if (outcome.written != records.size()) state.SkipWithError(outcome.error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_ServerImport)->ArgsProduct({{10000, 100000}, {0, 100000}})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
