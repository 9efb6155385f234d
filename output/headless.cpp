#include "output/headless.h"

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "form/compose.h"
#include "form/entry_file.h"
#include "form/layout.h"
#include "output/batch_output.h"
#include "output/form_drawing.h"
#include "output/form_preview.h"
#include "output/print_job.h"
#include "platform/printer.h"
#include "platform/qt_text.h"
#include "settings/data_ini.h"
#include "store/date.h"

namespace output {
namespace {

struct Request {
  bool pdf = false;
  std::string outPath;
  int form = 0;
  std::optional<std::string> entryPath;
  int width = 800;
};

constexpr int kMaxWidth = 10000;

// Digits only, with an upper bound; atoi would take "1x" and "abc" silently.
bool ParseBoundedNumber(const std::string& s, int low, int high, int& out) {
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  out = v;
  return true;
}

bool ParseRequest(const std::vector<std::string>& args, Request& req, std::string& message) {
  bool haveOutput = false;
  bool haveWidth = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    const bool known = opt == "--pdf" || opt == "--png" || opt == "--form" || opt == "--entry" || opt == "--width";
    if (!known) {
      message = "Unbekannte Option: " + opt;
      return false;
    }
    if (i + 1 >= args.size()) {
      message = "Zur Option " + opt + " fehlt der Wert.";
      return false;
    }
    const std::string& value = args[++i];
    if (opt == "--pdf" || opt == "--png") {
      if (haveOutput) {
        message = "Bitte nur eine Ausgabe angeben: --pdf oder --png.";
        return false;
      }
      haveOutput = true;
      req.pdf = opt == "--pdf";
      req.outPath = value;
    } else if (opt == "--form") {
      if (!ParseBoundedNumber(value, 0, 4, req.form)) {
        message = "Die Formularart muss eine Zahl von 0 bis 4 sein, nicht \"" + value + "\".";
        return false;
      }
    } else if (opt == "--entry") {
      req.entryPath = value;
    } else {
      haveWidth = true;
      if (!ParseBoundedNumber(value, 1, kMaxWidth, req.width)) {
        message = "Die Breite muss eine Zahl von 1 bis " + std::to_string(kMaxWidth) + " sein, nicht \"" + value +
                  "\".";
        return false;
      }
    }
  }
  if (!haveOutput) {
    message = "Bitte eine Ausgabe angeben: --pdf DATEI oder --png DATEI.";
    return false;
  }
  if (req.outPath.empty()) {
    message = "Der Name der Ausgabedatei fehlt.";
    return false;
  }
  if (req.pdf && haveWidth) {
    message = "Die Option --width gilt nur mit --png.";
    return false;
  }
  return true;
}

// Writes into a temporary file beside the target and renames it at the end, so a failure
// leaves no file (and no half file) under the target's name.
std::string TempPathFor(const std::string& out) { return out + ".tmp-borvenda"; }

bool Publish(const std::string& temp, const std::string& out) {
  std::error_code ec;
  std::filesystem::rename(temp, out, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

bool WritePdf(const std::string& temp, FormLayout& layout, int32_t mode, const PrintOffsets& offsets) {
  CPrintJob job;
  if (!job.BeginDocumentOn(platform::PrinterDC::ForPdfFile(temp), "Formular") || !job.NewPage()) return false;
  PrintLayout(job, layout, mode, offsets.offsetX, offsets.offsetY);
  return job.Finish();
}

bool WritePng(const std::string& temp, FormKind kind, FormLayout& layout, int32_t mode, int width) {
  FormPreview preview;
  const int height = FormPreview::A4HeightForWidth(width);
  if (height <= 0) return false;
  preview.SetClientSize(width, height);
  preview.SetFillColor(platform::Rgb(255, 240, 192));  // program colour, as in the window
  preview.SetBackground(GetFormPicturePath(kind));
  preview.SetLayout(&layout);
  preview.SetMode(mode);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::Canvas canvas(image);
    preview.PaintBackground(canvas);
    preview.DrawItem(canvas);
  }
  return image.save(platform::PathToQString(temp), "PNG");
}

}  // namespace

bool IsHeadlessRequest(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--pdf" || a == "--png") return true;
  return IsBatchRequest(args);
}

int RunHeadlessOutput(const std::vector<std::string>& args, std::string& message) {
  // Order lists, printing without a dialog and the calibration sheet.
  if (IsBatchRequest(args)) return RunBatchOutput(args, message);

  Request req;
  if (!ParseRequest(args, req, message)) return kHeadlessBadInput;

  FormEntry entry;
  entry.formKind = static_cast<FormKind>(req.form);
  CDate today;
  today.SetToday();
  entry.datum = today.Format();
  if (req.entryPath && !ImportEntryFile(*req.entryPath, entry)) {
    message = "Die Eintragsdatei kann nicht gelesen werden: " + *req.entryPath;
    return kHeadlessBadInput;
  }

  const CDataIni ini;
  FormLayout& layout = GetFormLayout(entry.formKind);
  const PrintOffsets offsets = ComposeFields(entry, ini, layout);
  const int32_t mode = GetPreviewMode(entry.formKind, ini);

  const std::string temp = TempPathFor(req.outPath);
  const bool written = req.pdf ? WritePdf(temp, layout, mode, offsets)
                               : WritePng(temp, entry.formKind, layout, mode, req.width);
  if (!written || !Publish(temp, req.outPath)) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    message = "Die Ausgabedatei kann nicht geschrieben werden: " + req.outPath;
    return kHeadlessBadInput;
  }
  return 0;
}

}  // namespace output

#include <QGuiApplication>

#include "platform/fonts.h"

namespace output {

int RunHeadlessProgram(int argc, char** argv, const std::vector<std::string>& args) {
  // The same pictures and fonts with or without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's own diagnostics are not for the user; our German message is the only output.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QGuiApplication application(argc, argv);
  platform::InstallFontSubstitutions();
  std::string message;
  const int code = RunHeadlessOutput(args, message);
  if (code != 0) std::fprintf(stderr, "borvenda: %s\n", message.c_str());
  return code;
}

}  // namespace output
