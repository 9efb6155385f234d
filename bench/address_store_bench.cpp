// The two address stores side by side with 1 000 000 addresses each: the address file and the
// address database on a PostgreSQL server started for the run (as in the tests). A rare and a
// common search term, storing one address (also right after a delete), and listing all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "settings/folders.h"
#include "store/address_store.h"
#include "store/file/address_record.h"
#include "store/printed_entry.h"
#include "tests/support/pg_test_server.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

constexpr int kAddresses = 1000000;
constexpr int kCommonEvery = 100;  // "bonn" is in every 100th address
constexpr int kRareAt = 777777;    // the one "Quappendorf"

CAddressRecord Address(int i) {
  CAddressRecord r;
  r.Belegt = 1;
  r.Nummer = i + 1;
  r.Extern = i + 1;
  r.SetName(i == kRareAt ? std::string("Quappendorf Mühle"_cp) : "Firma Nummer " + std::to_string(i));
  r.SetName2("Herr Kunde " + std::to_string(i % 977));
  r.SetStrasse("Lindenweg " + std::to_string(i % 211));
  r.SetStadt(std::to_string(10000 + i % 89999) + (i % kCommonEvery == 0 ? " Bonn" : " Musterstadt"));
  r.SetLand("Deutschland");
  r.SetVerwendung("Rechnung " + std::to_string(i));
  r.SetVerwendung2("Kundennummer " + std::to_string(i * 7));
  r.SetEinlieferungsdatum("12.03.2015");
  return r;
}

struct Stores {
  std::filesystem::path folder;
  std::unique_ptr<store::AddressStore> server;
  std::string why;

  Stores() {
    folder = std::filesystem::temp_directory_path() / ("borvenda_store_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "daten");
    settings::SetProgramFolder(folder.string());
    // The file as the program writes it, record by record.
    {
      std::ofstream out(folder / "daten" / "formadr.dat", std::ios::binary);
      CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
      for (int i = 0; i < kAddresses; ++i) {
        CAddressRecord r = Address(i);
        buffer.Reset(CRecordBuffer::Direction::kStore);
        r.Exchange(buffer);
        out.write(reinterpret_cast<const char*>(buffer.Data()), static_cast<std::streamsize>(buffer.Position()));
      }
    }
    testing_pg::TestServer* pg = testing_pg::TestServer::Get(why);
    if (!pg) return;
    const std::string conninfo = pg->CreateDatabase();
    server = store::MakeAddressStore(conninfo);
    constexpr int kChunk = 50000;
    for (int first = 0; first < kAddresses; first += kChunk) {
      std::vector<store::Address> chunk(kChunk);
      for (int i = first; i < first + kChunk; ++i) ToAddress(Address(i), chunk[static_cast<size_t>(i - first)]);
      if (server->Import(chunk).written != chunk.size()) {
        why = "the server store could not be filled";
        server.reset();
        return;
      }
    }
    // Fresh statistics, as a server that has run for a while has them.
    pg->Query(conninfo, "VACUUM ANALYZE adressen");
    // The plan of a search with a spelled-out letter, to see that the trigram index serves it.
    std::fprintf(stderr, "%s\n",
                 pg->Query(conninfo, "EXPLAIN SELECT nummer FROM adressen WHERE suche LIKE '%muehle%'").c_str());
  }
  ~Stores() { std::filesystem::remove_all(folder); }
};

Stores& Data() {
  static Stores stores;
  return stores;
}

store::AddressStore* StoreOf(benchmark::State& state) {
  Data();  // sets the program folder before the file store is first used
  if (state.range(0) == 0) return &store::GetFileAddressStore();
  if (!Data().server) state.SkipWithError(Data().why.c_str());
  return Data().server.get();
}

void Label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "file" : "server"); }

void Search(benchmark::State& state, const std::string& term, int expected) {
  store::AddressStore* s = StoreOf(state);
  if (!s) return;
  for (auto _ : state) {
    int hits = 0;
    s->Search(term, [&](const store::Address&) {
      ++hits;
      return true;
    });
    if (hits != expected) state.SkipWithError(("hits: " + std::to_string(hits)).c_str());
  }
  Label(state);
}

void BM_SearchRareTerm(benchmark::State& state) { Search(state, "quappendorf", 1); }
void BM_SearchCommonTerm(benchmark::State& state) { Search(state, "BONN", kAddresses / kCommonEvery); }
// "ue" for the "ü" of the one "Mühle".
void BM_SearchSpelledTerm(benchmark::State& state) { Search(state, "muehle", 1); }

void BM_StoreOne(benchmark::State& state) {
  store::AddressStore* s = StoreOf(state);
  if (!s) return;
  int i = 0;
  for (auto _ : state) {
    const store::StoredEntry stored =
        store::StorePrintedEntry(*s, {"Neu " + std::to_string(i++), "", "Weg 1", "12345 Ort", "", "", "", ""}, 0, {});
    if (!stored.Stored()) state.SkipWithError("not stored");
  }
  Label(state);
}

// Storing right after an address was deleted: the deleted one's Extern is free again below all
// the others, and the store must find it.
void BM_StoreAfterDelete(benchmark::State& state) {
  store::AddressStore* s = StoreOf(state);
  if (!s) return;
  static int32_t next[2] = {1000, 1000};
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const store::Lookup deleted = s->Delete(next[state.range(0)]);
    next[state.range(0)] += 1000;
    state.ResumeTiming();
    if (deleted != store::Lookup::kFound) state.SkipWithError("not deleted");
    const store::StoredEntry stored = store::StorePrintedEntry(
        *s, {"Nach dem Entfernen " + std::to_string(i++), "", "Weg 2", "12345 Ort", "", "", "", ""}, 0, {});
    if (!stored.Stored()) state.SkipWithError("not stored");
  }
  Label(state);
}

void BM_ListAll(benchmark::State& state) {
  store::AddressStore* s = StoreOf(state);
  if (!s) return;
  for (auto _ : state) {
    int64_t count = 0;
    s->List([&](const store::Address&) {
      ++count;
      return true;
    });
    if (count < kAddresses) state.SkipWithError("not every address listed");
  }
  Label(state);
}

BENCHMARK(BM_SearchRareTerm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCommonTerm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSpelledTerm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreAfterDelete)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
