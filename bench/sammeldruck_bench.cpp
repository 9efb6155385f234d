// The Sammeldruck dialog with a day of 10 000 orders from a shop's export: the file read through
// the guessed profile, every row checked and the list shown, and the check again after an edit
// of the mapping.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/batch_print_dlg.h"
#include "app/order_rows_model.h"
#include "platform/fonts.h"
#include "settings/folders.h"

namespace {

namespace fs = std::filesystem;

// A program folder with the form pictures and an export of `rows` orders in the manual's columns,
// payment methods and countries mixed.
class BenchFolder {
 public:
  explicit BenchFolder(int rows) {
    fs::create_directories(Path() / "daten");
    for (const char* picture : {"post_iban.gif", "paket800.gif", "inkasso800.gif", "ausland800.gif"})
      fs::copy_file(fs::path(BORVENDA_PROGRAM_DIR) / picture, Path() / picture);
    settings::SetProgramFolder(Path().string());
    std::ofstream out(Export(), std::ios::binary);
    out << "\xEF\xBB\xBF"
           "Bestellnummer;Rechnung Vorname;Rechnung Nachname;Firma;Straße;Hausnummer;PLZ;Ort;Land;Zahlungsart;"
           "Gesamtsumme\r\n";
    const char* pay[] = {"Nachnahme", "PayPal", "COD", "Vorkasse", "Nachnahme"};
    const char* land[] = {"DE", "DE", "AT", "Deutschland", "CH", ""};
    for (int i = 0; i < rows; ++i)
      out << 100000 + i << ";Jürgen;Müller" << i << ";" << (i % 3 == 0 ? "Müller GmbH" : "") << ";Hauptstraße;"
          << i % 200 + 1 << ";" << 10000 + i % 89999 << ";Köln;" << land[i % 6] << ";" << pay[i % 5] << ";"
          << i % 900 + 1 << "," << (i % 100 < 10 ? "0" : "") << i % 100 << "\r\n";
  }
  fs::path Path() const { return fs::path(dir_.path().toStdString()); }
  std::string Export() const { return (Path() / "export.csv").string(); }

 private:
  QTemporaryDir dir_;
};

void BM_LoadExportAndShowRows(benchmark::State& state) {
  BenchFolder folder(static_cast<int>(state.range(0)));
  app::CSammeldruckDlg dialog(nullptr, Nachnahmebrief);
  dialog.show();
  for (auto _ : state) {
    if (!dialog.LoadFile(folder.Export())) state.SkipWithError("the export was not read");
    dialog.RowView()->viewport()->repaint();
  }
  state.counters["orders"] = static_cast<double>(dialog.Rows().GetTotals().orders);
}
BENCHMARK(BM_LoadExportAndShowRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RecheckAfterAnEdit(benchmark::State& state) {
  BenchFolder folder(static_cast<int>(state.range(0)));
  app::CSammeldruckDlg dialog(nullptr, Nachnahmebrief);
  dialog.show();
  if (!dialog.LoadFile(folder.Export())) state.SkipWithError("the export was not read");
  for (auto _ : state) {
    dialog.Recheck();
    dialog.RowView()->viewport()->repaint();
  }
}
BENCHMARK(BM_RecheckAfterAnEdit)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  platform::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
