// Form output speed: one filled form to PDF in-process, and the preview repaint of an
// 800-pixel control after a field change (must stay far below one 16-ms screen frame).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <string>

#include "app/form_ctrl.h"
#include "form/compose.h"
#include "form/layout.h"
#include "output/form_drawing.h"
#include "output/form_preview.h"
#include "output/print_job.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "settings/data_ini.h"
#include "settings/folders.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

FormEntry SampleEntry(FormKind kind) {
  FormEntry e;
  e.formKind = kind;
  e.name = "Firma Krämer & Söhne"_cp;
  e.name2 = "Jürgen Weiß"_cp;
  e.strasse = "Hauptstraße 12"_cp;
  e.stadt = "80331 München"_cp;
  e.verwendung = "Rechnung 2026-118";
  e.verwendung2 = "Kundennummer 4711";
  e.datum = "15.12.2026";
  e.betrag = 123456;
  return e;
}

void BM_FilledFormToPdf(benchmark::State& state) {
  const auto kind = static_cast<FormKind>(state.range(0));
  const ComposedForm form = ComposeForm(SampleEntry(kind), CDataIni(), kind);
  QTemporaryDir dir;
  const std::string pdf = dir.filePath(QStringLiteral("bench.pdf")).toStdString();
  for (auto _ : state) {
    output::CPrintJob job;
    job.BeginDocumentOn(platform::PrinterDC::ForPdfFile(pdf), "Formular");
    job.NewPage();
    output::PrintLayout(job, form);
    benchmark::DoNotOptimize(job.Finish());
  }
}
BENCHMARK(BM_FilledFormToPdf)->Arg(Nachnahmebrief)->Arg(Auslandsbeleg)->Unit(benchmark::kMillisecond);

// The window's repaint: copy of the rendered background plus the field texts.
void BM_PreviewRepaint800(benchmark::State& state) {
  const auto kind = static_cast<FormKind>(state.range(0));
  FormEntry entry = SampleEntry(kind);
  output::FormPreview preview;
  preview.SetClientSize(800, 1131);
  preview.SetBackground(GetFormPicturePath(kind));
  QImage target(800, 1131, QImage::Format_RGB32);
  int change = 0;
  for (auto _ : state) {
    // A field change recomposes, then repaints.
    entry.betrag = 1000 + (++change % 5000);
    preview.SetForm(ComposeForm(entry, CDataIni(), kind));
    platform::Canvas canvas(target);
    preview.PaintBackground(canvas);
    preview.DrawItem(canvas);
  }
  if (preview.GetRenderCount() != 1) state.SkipWithError("the picture was decoded again");
}
BENCHMARK(BM_PreviewRepaint800)->Arg(Nachnahmebrief)->Arg(Auslandsbeleg)->Unit(benchmark::kMillisecond);

// The same through the widget's own paint handler.
void BM_FormCtrlRefresh800(benchmark::State& state) {
  app::CFormCtrl ctrl;
  ctrl.resize(800, 1131);
  ctrl.SetBackground(GetFormPicturePath(Auslandsbeleg));
  ctrl.SetForm(ComposeForm(SampleEntry(Auslandsbeleg), CDataIni(), Auslandsbeleg));
  // grab() runs the widget's paint handler into a pixmap, as an expose does.
  for (auto _ : state) benchmark::DoNotOptimize(ctrl.grab());
  state.counters["decodes"] = ctrl.GetPreview().GetRenderCount();
}
BENCHMARK(BM_FormCtrlRefresh800)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// What grab() itself costs for a plain widget of the same size, to read the figure above against.
void BM_PlainWidgetGrab800(benchmark::State& state) {
  QWidget w;
  w.resize(800, 1131);
  for (auto _ : state) benchmark::DoNotOptimize(w.grab());
}
BENCHMARK(BM_PlainWidgetGrab800)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::InstallFontSubstitutions();
  settings::SetProgramFolder(BORVENDA_PROGRAM_DIR);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
