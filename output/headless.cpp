/*
 * Produces form output without a window. Batch arguments go to RunBatchOutput; otherwise the
 * arguments must name exactly one PDF or PNG output. RunHeadlessOutput parses and checks the
 * request, guards the output path against its inputs, and builds an entry dated today, optionally
 * read from an entry file. It then checks the fee and the amount, composes the fields from the
 * settings and writes either a print-job PDF or a preview image. RunHeadlessProgram wraps this in
 * an offscreen Qt application and prints the outcome to the terminal.
 */
#include "output/headless.h"
#include "output/output_file.h"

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
#include "output/text_fit.h"
#include "platform/output_device.h"
#include "platform/picture.h"
#include "platform/printer.h"
#include "platform/qt_text.h"
#include "settings/data_ini.h"
#include "settings/output_file.h"
#include "settings/regular_file.h"
#include "text/cp1252.h"
#include "store/date.h"

namespace output {
namespace {

// The parsed command line. Options that are not given keep these defaults: form kind 0, PNG width
// 800, no cut fields allowed.
struct Request {
  bool pdf = false;
  std::string outPath;
  int form = 0;
  std::optional<std::string> entryPath;
  int width = 800;
  bool allowCut = false;
};

constexpr int kMaxWidth = 10000;

bool ParseRequest(const std::vector<std::string>& args, Request& req, std::string& message) {
  bool haveOutput = false;
  bool haveWidth = false;
  // Every option except --allow-cut takes the next argument as its value. For example, "--form 3
  // --png a.png" is consumed in two steps of two arguments each.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& opt = args[i];
    if (opt == "--allow-cut") {
      req.allowCut = true;
      continue;
    }
    // Anything unrecognised, including a stray value, ends parsing with a message that names it.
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
      // A second --pdf or --png is refused instead of replacing the first.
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
      // haveWidth lets the check after the loop refuse --width together with --pdf.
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
  // An empty value, as in --png "", passes the loop but is refused here.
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

bool WritePdf(const std::string& out, FormLayout& layout, int32_t mode, const PrintOffsets& offsets,
              std::string& message) {
  CPrintJob job;
  // The page is started only once the document began; LastError covers a failure at either step.
  if (job.BeginDocumentOn(platform::PrinterDC::ForPdfFile(out), "Formular") && job.NewPage()) {
    PrintLayout(job, layout, mode, offsets.offsetX, offsets.offsetY);
    if (job.Finish()) return true;
  }
  // Also reached when Finish fails after drawing; the job's reason is converted to UTF-8 for the
  // message.
  message = text::ToUtf8(job.LastError());
  return false;
}

// The form picture, when it is a regular file that decodes: a FIFO in its place would hang the
// decoder, a missing or broken one leaves the preview without picture.
bool FormPictureUsable(const std::string& path) {
  // Checked before Load, so such a file is never opened for decoding.
  if (settings::IsNonRegularFile(path)) return false;
  platform::Picture picture;
  return picture.Load(path);
}

bool WritePng(const std::string& out, const std::string& picture, FormLayout& layout, int32_t mode, int width,
              std::string& message) {
  FormPreview preview;
  // A4 proportions: width 800 gives 297*800/210 = 1131 pixels.
  const int height = FormPreview::A4HeightForWidth(width);
  // For the parsed widths 1 to 10000 the height is at least 1. A false return here leaves message
  // empty, and the caller then supplies a generic text.
  if (height <= 0) return false;
  preview.SetClientSize(width, height);
  preview.SetFillColor(platform::Rgb(255, 240, 192));  // program colour, as in the window
  preview.SetBackground(picture);
  preview.SetLayout(&layout);
  preview.SetMode(mode);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    platform::Canvas canvas(image);
    preview.PaintBackground(canvas);
    preview.DrawItem(canvas);
  }
  settings::OutputFile file;
  // The image goes through OutputFile and is committed only after an encode and a flush that both
  // succeeded; any earlier failure skips Commit.
  settings::OutputStatus status = file.Create(out);
  if (status == settings::OutputStatus::kOk) {
    platform::OutputDevice device(file);
    const bool saved = image.save(&device, "PNG");
    // A failed PNG encode and a failed flush both count as a write failure.
    if (!device.FlushAll() || !saved) status = settings::OutputStatus::kWriteFailed;
  }
  if (status == settings::OutputStatus::kOk) status = file.Commit();
  if (status == settings::OutputStatus::kOk) return true;
  message = settings::OutputStatusText(status, out, file.Error());
  return false;
}

// Offsets beyond a sheet are cut by the drawing; say so, as the page would not be what was set.
void WarnAboutOffset(const char* key, int32_t value, std::vector<std::string>* warnings) {
  // Warns only when clamping changes the value; for example, 120 reports that 100 mm is printed.
  if (warnings && ClampPrintOffset(value) != value) {
    warnings->push_back(std::string(key) + "=" + std::to_string(value) + " liegt außerhalb von -" +
                        std::to_string(kMaxPrintOffsetMm) + " bis " + std::to_string(kMaxPrintOffsetMm) +
                        " mm; gedruckt wird mit " + std::to_string(ClampPrintOffset(value)) + " mm.");
  }
}

}  // namespace

bool IsHeadlessRequest(const std::vector<std::string>& args) {
  // Matches --pdf or --png at any position; otherwise the batch options decide.
  for (const auto& a : args)
    if (a == "--pdf" || a == "--png") return true;
  return IsBatchRequest(args);
}

std::string TerminalSafe(const std::string& utf8) {
  std::string out;
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below 0x20 and DEL become \xNN, so a newline shows as \x0A. Bytes from 0x80 up pass
    // through, which keeps UTF-8 sequences intact.
    if (c < 0x20 || c == 0x7F) {
      char code[8];
      // The four characters plus the terminator fit in 8 bytes.
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += ch;
    }
  }
  return out;
}

int RunHeadlessOutput(const std::vector<std::string>& args, std::string& message,
                      std::vector<std::string>* warnings, std::vector<std::string>* report) {
  // Order lists, printing without a dialog and the calibration sheet.
  if (IsBatchRequest(args)) return RunBatchOutput(args, message, report);

  Request req;
  if (!ParseRequest(args, req, message)) return kHeadlessBadInput;
  // A folder, FIFO or device under the output name, or one of the inputs, never becomes the output.
  std::vector<std::string> inputs;
  if (req.entryPath) inputs.push_back(*req.entryPath);
  // The entry file is listed as an input, so the output path is checked against it too.
  if (!CheckOutputFile(req.outPath, inputs, message)) return kHeadlessBadInput;

  FormEntry entry;
  // req.form lies between 0 and 4 after parsing.
  entry.formKind = static_cast<FormKind>(req.form);
  CDate today;
  today.SetToday();
  entry.datum = today.Format();
  settings::ReadStatus entryStatus = settings::ReadStatus::kRead;
  // entryStatus is consulted only on failure, to add why the file was not read.
  if (req.entryPath && !ImportEntryFile(*req.entryPath, entry, &entryStatus)) {
    message = "Die Eintragsdatei kann nicht gelesen werden: " + *req.entryPath;
    if (entryStatus == settings::ReadStatus::kNotRegular) message += " (keine gewöhnliche Datei)";
    if (entryStatus == settings::ReadStatus::kTooLarge) {
      // The limit in whole megabytes, rounded down.
      message += " (größer als " + std::to_string(kMaxEntryFileBytes / 1024 / 1024) + " MB)";
    }
    return kHeadlessBadInput;
  }

  Cents fee = 0;
  // The fee is read first and the entry amount is then checked against it; either failure stops
  // the run with its message.
  if (!CheckFee(fee, message) || !CheckEntryAmount(entry, fee, message)) return kHeadlessBadInput;
  const CDataIni ini;
  // This only warns, since the run goes on with whatever the settings provide.
  if (warnings && settings::IsNonRegularFile(ini.GetFilePath())) {
    warnings->push_back(ini.GetFilePath() + " ist keine gewöhnliche Datei und wird nicht gelesen.");
  }
  // All four sender fields empty means the form carries no sender.
  if (warnings && ini.GetName().empty() && ini.GetName2().empty() && ini.GetStrasse().empty() &&
      ini.GetStadt().empty()) {
    warnings->push_back("Es sind keine Absenderdaten gespeichert (" + ini.GetFilePath() +
                        "): das Formular hat keinen Absender.");
  }
  FormLayout& layout = GetFormLayout(entry.formKind);
  // ComposeFields fills the layout from the entry and settings and returns the offsets that paper
  // uses.
  const PrintOffsets offsets = ComposeFields(entry, ini, layout);
  const int32_t mode = GetPreviewMode(entry.formKind, ini);
  std::string picture;
  // Paper never loses a text silently; the PNG shows such boxes outlined in red instead.
  if (req.pdf && !req.allowCut) {
    // A PDF with any cut field is refused unless --allow-cut was given.
    const auto cut = ListCutFields(layout, entry.formKind, mode, offsets.offsetX, offsets.offsetY);
    if (!cut.empty()) {
      message = RefuseCutMessage(cut, 0);
      return kHeadlessBadInput;
    }
  }
  // Offset warnings are given only for the PDF, since WritePng is never passed the offsets.
  if (req.pdf) {
    WarnAboutOffset("JUSTIFY_X", offsets.offsetX, warnings);
    WarnAboutOffset("JUSTIFY_Y", offsets.offsetY, warnings);
  } else {
    picture = GetFormPicturePath(entry.formKind);
    if (!FormPictureUsable(picture)) {
      if (warnings) warnings->push_back("Das Formularbild " + picture + " fehlt oder ist beschädigt.");
      // Cleared so that the missing or damaged file is not handed to the preview as its
      // background.
      picture.clear();
    }
  }

  const bool written = req.pdf ? WritePdf(req.outPath, layout, mode, offsets, message)
                               : WritePng(req.outPath, picture, layout, mode, req.width, message);
  if (!written) {
    // A writer that failed without giving a reason gets a generic message naming the output path.
    if (message.empty()) message = "Die Ausgabedatei kann nicht geschrieben werden: " + req.outPath;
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
  std::vector<std::string> warnings;
  std::vector<std::string> report;
  const int code = RunHeadlessOutput(args, message, &warnings, &report);
  // On failure only the message is printed. On success the warnings go to standard error and the
  // report lines to standard output.
  if (code != 0) {
    std::fprintf(stderr, "borvenda: %s\n", TerminalSafe(message).c_str());
  } else {
    for (const std::string& warning : warnings)
      std::fprintf(stderr, "borvenda: Warnung: %s\n", TerminalSafe(warning).c_str());
    for (const std::string& line : report) std::printf("%s\n", TerminalSafe(line).c_str());
  }
  return code;
}

}  // namespace output
