// The address list with 100 000 rows: filling it, sorting it by a text column and sizing its
// columns, each followed by one paint of the visible rows as the user would see it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "text/cp1252_literal.h"
#include "ui/controls/sort_list_ctrl.h"

namespace {

using namespace text::literals;

// Fill checks the list's item count against this number.
constexpr int kRows = 100000;
// Each row has seven cells, so this must agree with SetColumnCount and the cell indexes 0 to 6
// used by Fill.
constexpr int kColumns = 7;

struct Address {
  std::array<std::string, kColumns> cells;
};

// The rows are built on the first call only and kept for the process, so the benchmarks call this
// before their timed loops. The fixed seed 4711 gives the same rows on every run.
const std::vector<Address>& Addresses() {
  static const std::vector<Address> rows = [] {
    const std::string_view first[] = {"Erika", "Max", "Jürgen"_cp, "Änne"_cp, "Zora",
                                      "Paul",  "Ida", "Ole",       "Grete",   "Bruno"};
    const std::string_view last[] = {"Mustermann", "Müller"_cp, "Schulze",    "Zander", "Özdemir"_cp, "Becker",
                                     "Wagner",     "Hoffmann",  "Schäfer"_cp, "Koch",   "Richter",    "Klein"};
    const std::string_view streets[] = {"Hauptstr.", "Bahnhofstraße"_cp, "Gartenweg", "Am Markt", "Lindenallee"};
    const std::string_view towns[] = {"Berlin", "München"_cp, "Köln"_cp, "Hamburg", "Dresden", "Essen", "Ulm"};
    std::mt19937 random(4711);
    std::vector<Address> out(kRows);
    for (int i = 0; i < kRows; ++i) {
      Address& a = out[static_cast<size_t>(i)];
      const auto pick = [&](auto& table) { return std::string(table[random() % std::size(table)]); };
      // Every fifth row is a firm, the others alternate between "Herrn" on odd and "Frau" on even
      // rows: i = 0 and 5 give a firm, i = 1 gives "Herrn" and i = 2 gives "Frau".
      a.cells[0] = (i % 5 == 0) ? "Firma " + pick(last) + " GmbH" : (i % 2 ? "Herrn" : "Frau");
      a.cells[1] = pick(first) + " " + pick(last);
      a.cells[2] = pick(streets) + " " + std::to_string(1 + random() % 200);
      a.cells[3] = std::to_string(10000 + random() % 89999) + " " + pick(towns);
      a.cells[4] = "Rechnung " + std::to_string(random() % 100000);
      // Every third row leaves this cell empty, so sorting and sizing also meet empty text.
      a.cells[5] = (i % 3 == 0) ? "" : "Kunde " + std::to_string(random() % 9000);
      // Days run from 1 to 28 and months from 1 to 12, without zero padding, for example
      // "7.3.2026".
      a.cells[6] = std::to_string(1 + random() % 28) + "." + std::to_string(1 + random() % 12) + ".2026";
    }
    return out;
  }();
  return rows;
}

// The list as the address dialog sets it up, inside a shown window.
struct ListWindow {
  QWidget window;
  ui::CSortListCtrl* list;
  // The list gets the window as its Qt parent, so it is deleted together with the window and needs
  // no delete of its own.
  ListWindow() : list(new ui::CSortListCtrl(&window)) {
    window.resize(640, 360);
    list->setGeometry(10, 10, 620, 340);
    list->SetPictureStrip(130, 16);
    list->SetColumnCount(kColumns);
    list->LoadColumnTitles(1040);
    // The window is shown so that grab() paints a real, visible viewport.
    window.show();
  }
  // Each address becomes one row: AppendRow takes the first cell, SetCellText sets the other six,
  // and the item data is a running number that starts at 1.
  void Fill() {
    int nummer = 1;
    for (const Address& a : Addresses()) {
      const int row = list->AppendRow(a.cells[0], 3);
      for (int c = 1; c < kColumns; ++c) list->SetCellText(row, c, a.cells[static_cast<size_t>(c)]);
      list->SetItemData(row, nummer++);
    }
  }
  // grab() runs the viewport's paint handler into a pixmap, which paints only the rows that are
  // visible.
  void Paint() { benchmark::DoNotOptimize(list->viewport()->grab()); }
};

void BM_Fill100k(benchmark::State& state) {
  Addresses();
  // Timing pauses around building and destroying the window and around the count check, so only
  // Fill and Paint are measured.
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<ListWindow>();
    state.ResumeTiming();
    w->Fill();
    w->Paint();
    state.PauseTiming();
    if (w->list->GetItemCount() != kRows) state.SkipWithError("rows missing");
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Fill100k)->Unit(benchmark::kMillisecond);

// Sorts by the name column and the town column in turn, so that every sort starts from an
// order that is not already sorted.
void BM_SortText100k(benchmark::State& state) {
  ListWindow w;
  w.Fill();
  // The sort alternates between column 1 and column 3, so no sort starts from rows that are
  // already in its order.
  int column = 1;
  for (auto _ : state) {
    w.list->SortByColumn(column);
    w.Paint();
    column = column == 1 ? 3 : 1;
  }
}
BENCHMARK(BM_SortText100k)->Unit(benchmark::kMillisecond);

// The list is filled once outside the loop, so each iteration measures only the sizing and one
// paint.
void BM_AutoSizeColumns100k(benchmark::State& state) {
  ListWindow w;
  w.Fill();
  for (auto _ : state) {
    w.list->AutoSizeColumns(-1);
    w.Paint();
  }
}
BENCHMARK(BM_AutoSizeColumns100k)->Unit(benchmark::kMillisecond);

}  // namespace

// The offscreen platform is set before QApplication is created, so no display is needed. Font
// substitutions are installed before any widget draws text.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
