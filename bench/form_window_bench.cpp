// The main form window's speed: leaving an edit until the preview (800 pixels wide) has been
// repainted, and one print through the whole print flow into a PDF once the printer is chosen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "app/formular_dlg.h"
#include "app/vimbrel_client.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/edit.h"
#include "settings/folders.h"
#include "text/cp1252_literal.h"
#include "ui/skin/resize_dlg.h"

namespace {

namespace fs = std::filesystem;
using namespace app::form_ids;
using namespace text::literals;

// A program folder of its own with the form pictures and an empty data folder.
class BenchFolder {
 public:
  BenchFolder() {
    fs::create_directories(Path() / "daten");
    for (const char* picture : {"post_iban.gif", "paket800.gif", "inkasso800.gif", "ausland800.gif"}) {
      fs::copy_file(fs::path(BORVENDA_PROGRAM_DIR) / picture, Path() / picture);
    }
    settings::SetProgramFolder(Path().string());
  }
  fs::path Path() const { return fs::path(dir_.path().toStdString()); }

 private:
  QTemporaryDir dir_;
};

// The window in a frame sized so that the preview is 800 pixels wide.
struct OpenWindow {
  QWidget frame;
  app::CFormularDlg* window = new app::CFormularDlg;

  OpenWindow() {
    frame.resize(1200, 800);
    frame.show();
    window->CreateView(kTemplate, app::CFormularDlg::kMenuId, &frame);
    ui::ResizeEntry self, preview;
    window->GetResizeEntry(kTemplate, self);
    window->GetResizeEntry(kPreview, preview);
    const double scale = 800.0 / (preview.right - preview.left);
    const int width = static_cast<int>((self.right - self.left) * scale + 0.5);
    const int height = static_cast<int>((self.bottom - self.top) * scale + 0.5);
    frame.resize(width, height);
    window->setGeometry(0, 0, width, height);
    QApplication::setActiveWindow(&frame);
    QApplication::processEvents();
  }
  ~OpenWindow() { window->DestroyView(); }
  platform::Edit* Edit(int id) const { return static_cast<platform::Edit*>(window->GetDlgItem(id)); }
};

void BM_LeaveEditToRepaintedPreview(benchmark::State& state) {
  BenchFolder folder;
  OpenWindow w;
  const auto kind = static_cast<FormKind>(state.range(0));
  w.window->OnCommand(GetFormKindInfo(kind).command, 0);
  platform::Edit* amount = w.Edit(kBetrag);
  platform::Edit* purpose = w.Edit(kVerwendung);
  amount->setFocus();
  int change = 0;
  for (auto _ : state) {
    state.PauseTiming();
    amount->setText(QString::number(10 + (++change % 500)) + QStringLiteral(",5"));
    state.ResumeTiming();
    // Leaving the edit: exchange, recomposition and the preview repainted before this returns.
    purpose->setFocus();
    state.PauseTiming();
    amount->setFocus();
    state.ResumeTiming();
  }
  state.counters["preview_px"] = w.window->Preview().width();
  if (w.window->Entry().betrag <= 0) state.SkipWithError("the amount was not taken");
}
BENCHMARK(BM_LeaveEditToRepaintedPreview)->Arg(Nachnahmebrief)->Arg(Auslandsbeleg)->Unit(benchmark::kMillisecond);

void BM_PrintFlowIntoPdf(benchmark::State& state) {
  BenchFolder folder;
  OpenWindow w;
  const auto kind = static_cast<FormKind>(state.range(0));
  w.window->OnCommand(GetFormKindInfo(kind).command, 0);
  // The letter form's hand-written amount message is answered at once.
  app::SetMarkupMessageBoxHookForTesting([](std::string_view, unsigned) { return 1; });
  const std::string pdf = (folder.Path() / "bench.pdf").string();
  for (auto _ : state) {
    state.PauseTiming();
    FormEntry& e = w.window->Entry();
    e.name = "Firma Krämer & Söhne"_cp;
    e.name2 = "Jürgen Weiß"_cp;
    e.strasse = "Hauptstraße 12"_cp;
    e.stadt = "80331 München"_cp;
    e.verwendung = "Rechnung 2026-118";
    e.betrag = 12345;
    w.window->UpdateData(false);
    platform::SetNextPrintDialogAnswer({true, "", pdf});
    state.ResumeTiming();
    w.window->PrintEntry();
  }
  app::SetMarkupMessageBoxHookForTesting(nullptr);
  if (!fs::exists(pdf) || !w.window->Entry().name.empty()) state.SkipWithError("nothing was printed");
}
BENCHMARK(BM_PrintFlowIntoPdf)->Arg(Nachnahmebrief)->Arg(NormalesPaket)->Unit(benchmark::kMillisecond);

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
