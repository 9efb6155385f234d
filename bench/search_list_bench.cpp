// The address search on 100 000 stored addresses (BORVENDA_BENCH_ADDRESSES=1000000 for a million;
// BORVENDA_BENCH_STORE=server for the server store),
// as the user meets it: from "Suchen" in the term dialog to the selection list shown with its
// first rows painted (the time measured), then until every row is in (all_rows_s) and the peak
// memory of the process (peak_MB). Once without a term, once for a term every address holds,
// once for a term that 10 hold.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/suchen_auswahl_dlg.h"
#include "bench/process_usage.h"
#include "platform/fonts.h"
#include "settings/data_ini.h"
#include "settings/folders.h"
#include "store/address_store.h"
#include "store/file/address_record.h"
#include "tests/support/pg_test_server.h"
#include "text/cp1252.h"

namespace {

const int kAddresses = [] {
  const char* wanted = std::getenv("BORVENDA_BENCH_ADDRESSES");
  return wanted && std::atoi(wanted) >= 10 ? std::atoi(wanted) : 100000;
}();
const int kRareEvery = kAddresses / 10;

// BORVENDA_BENCH_STORE=server: the same addresses in a database of a server the benchmark starts.
bool OnServer() {
  const char* wanted = std::getenv("BORVENDA_BENCH_STORE");
  return wanted && std::string(wanted) == "server";
}

// Points the program folder at a fresh database of the server the benchmark starts.
void UseServer() {
  std::string why;
  testing_pg::TestServer* pg = testing_pg::TestServer::Get(why);
  if (!pg) {
    std::fprintf(stderr, "no server: %s\n", why.c_str());
    std::exit(1);
  }
  CDataIni().WriteString(store::kAddressDatabaseKey, pg->CreateDatabase());
}

// Stores the addresses in the server's database (numbered as they come) and empties the part.
void ImportPart(std::vector<store::Address>& part) {
  const store::ImportOutcome outcome = store::GetAddressStore().Import(part);
  if (outcome.written != part.size()) {
    std::fprintf(stderr, "import failed: %s\n", text::ToUtf8(outcome.error).c_str());
    std::exit(1);
  }
  part.clear();
}

struct StoredAddresses {
  std::filesystem::path folder;

  StoredAddresses() {
    folder = std::filesystem::temp_directory_path() / ("borvenda_search_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "daten");
    settings::SetProgramFolder(folder.string());
    const char* first[] = {"Erika", "Max", "J\xFCrgen", "\xC4nne", "Zora", "Paul", "Ida", "Ole", "Grete", "Bruno"};
    const char* last[] = {"Mustermann",
                          "M\xFCller",
                          "Schulze",
                          "Zander",
                          "\xD6zdemir",
                          "Becker",
                          "Wagner",
                          "Hoffmann",
                          "Sch\xE4"
                          "fer",
                          "Koch",
                          "Richter",
                          "Klein"};
    const char* streets[] = {"Hauptstr.",
                             "Bahnhofstra\xDF"
                             "e",
                             "Gartenweg", "Am Markt", "Lindenallee"};
    const char* towns[] = {"Berlin", "M\xFCnchen", "K\xF6ln", "Hamburg", "Dresden", "Essen", "Ulm"};
    if (OnServer()) UseServer();
    std::vector<store::Address> part;
    std::mt19937 random(4711);
    const auto pick = [&](auto& table) { return std::string(table[random() % std::size(table)]); };
    // Written a part at a time, so that the file's bytes are not part of the peak measured.
    std::ofstream file(folder / "daten" / "formadr.dat", std::ios::binary);
    std::string bytes;
    CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
    for (int i = 0; i < kAddresses; ++i) {
      CAddressRecord r;
      r.Belegt = 1;
      r.Nummer = i + 1;
      r.Extern = i + 1;
      r.SetName(i % 5 == 0 ? "Firma " + pick(last) + " GmbH" : (i % 2 ? "Herrn" : "Frau"));
      r.SetName2(pick(first) + " " + pick(last));
      // Ten addresses live in a street nobody else has.
      r.SetStrasse(i % kRareEvery == 0 ? "Quittenweg " + std::to_string(i / kRareEvery)
                                       : pick(streets) + " " + std::to_string(1 + random() % 200));
      r.SetStadt(std::to_string(10000 + random() % 89999) + " " + pick(towns));
      r.SetLand("Deutschland");
      r.SetVerwendung("Rechnung " + std::to_string(random() % 100000));
      r.SetVerwendung2(i % 3 == 0 ? "" : "Kunde " + std::to_string(random() % 9000));
      r.SetEinlieferungsdatum(std::to_string(1 + random() % 28) + "." + std::to_string(1 + random() % 12) + ".2026");
      if (OnServer()) {
        part.emplace_back();
        ToAddress(r, part.back());
        if (part.size() == 50000) ImportPart(part);
        continue;
      }
      buffer.Reset(CRecordBuffer::Direction::kStore);
      r.Exchange(buffer);
      bytes.append(reinterpret_cast<const char*>(buffer.Data()), buffer.Position());
      if (bytes.size() >= (1u << 20)) {
        file << bytes;
        file.close();
        if (OnServer()) ImportPart(part);
        bytes.clear();
      }
    }
    file << bytes;
  }
  ~StoredAddresses() { std::filesystem::remove_all(folder); }
};

const StoredAddresses& Addresses() {
  static const StoredAddresses addresses;
  // What setting up took is not measured.
  static const bool reset = (bench::ResetPeak(), true);
  (void)reset;
  return addresses;
}

// One search: the selection dialog opens with the term, and the time runs until its list has
// been painted with the rows the user sees first.
void SearchUntilListShown(benchmark::State& state, const char* term, int expectedRows) {
  Addresses();
  for (auto _ : state) {
    app::CSuchenAuswahlDlg dialog;
    dialog.term = term;
    QElapsedTimer clock;
    double seconds = 0;
    int rows = -1;
    double allRows = 0;
    // The dialog reads its first rows before it shows: the time runs until it is up and painted.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
      if (!dialog.isVisible()) return;
      poll.stop();
      QTableView* list = dialog.GetList();
      benchmark::DoNotOptimize(list->viewport()->grab());
      seconds = clock.nsecsElapsed() / 1e9;
      dialog.WaitUntilLoaded();
      allRows = clock.nsecsElapsed() / 1e9;
      rows = dialog.GetModel()->rowCount();
      dialog.EndDialog(platform::kDialogCancel);
    });
    clock.start();
    poll.start(0);
    dialog.DoModal();
    state.SetIterationTime(seconds);
    state.counters["all_rows_s"] = allRows;
    state.counters["peak_MB"] = static_cast<double>(bench::PeakKilobytesSinceReset()) / 1024.0;
    if (rows != expectedRows) {
      std::fprintf(stderr, "%d rows, %d expected\n", rows, expectedRows);
      state.SkipWithError("unexpected number of rows");
    }
  }
}

// No term: the whole book, the list's first screen before the last row has come.
void BM_SearchEmpty(benchmark::State& state) { SearchUntilListShown(state, "", kAddresses); }
BENCHMARK(BM_SearchEmpty)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SearchAllHold(benchmark::State& state) { SearchUntilListShown(state, "2026", kAddresses); }
BENCHMARK(BM_SearchAllHold)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SearchTenHold(benchmark::State& state) { SearchUntilListShown(state, "quittenweg", 10); }
BENCHMARK(BM_SearchTenHold)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
