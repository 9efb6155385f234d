#include "cli/borvenda/borvenda_options.h"

#include <array>
#include <cstdio>

#include "cli/borvenda/option_table.h"

namespace cli {
namespace {

constexpr std::array<OptionSpec, 11> kOptions = {{
    {"--pdf", true},
    {"--png", true},
    {"--print", false},
    {"--printer", true},
    {"--batch", true},
    {"--entry", true},
    {"--calibration", false},
    {"--form", true},
    {"--width", true},
    {"--allow-cut", false},
    {"--warten", true},
}};

constexpr int kMaxWidth = 10000;
constexpr int kMaxWaitSeconds = 3600;

bool ParseForm(const ParsedOptions& options, int& form, std::string& message) {
  const std::string* value = options.Value("--form");
  if (!value) return true;
  if (ParseBoundedNumber(*value, 0, 4, form)) return true;
  message = "Die Formularart muss eine Zahl von 0 bis 4 sein, nicht \"" + *value + "\".";
  return false;
}

bool ToSingle(const ParsedOptions& options, output::HeadlessRequest& req, std::string& message) {
  const std::string* pdf = options.Value("--pdf");
  const std::string* png = options.Value("--png");
  if (pdf && png) {
    message = "Bitte nur eine Ausgabe angeben: --pdf oder --png.";
    return false;
  }
  if (!ParseForm(options, req.form, message)) return false;
  if (const std::string* width = options.Value("--width");
      width && !ParseBoundedNumber(*width, 1, kMaxWidth, req.width)) {
    message = "Die Breite muss eine Zahl von 1 bis " + std::to_string(kMaxWidth) + " sein, nicht \"" + *width + "\".";
    return false;
  }
  if (!pdf && !png) {
    message = "Bitte eine Ausgabe angeben: --pdf DATEI oder --png DATEI.";
    return false;
  }
  req.pdf = pdf != nullptr;
  req.outPath = pdf ? *pdf : *png;
  if (req.outPath.empty()) {
    message = "Der Name der Ausgabedatei fehlt.";
    return false;
  }
  if (req.pdf && options.Has("--width")) {
    message = "Die Option --width gilt nur mit --png.";
    return false;
  }
  if (const std::string* entry = options.Value("--entry")) req.entryPath = *entry;
  req.allowCut = options.Has("--allow-cut");
  return true;
}

bool ToBatch(const ParsedOptions& options, output::BatchRequest& req, std::string& message) {
  for (const char* single : {"--png", "--width"}) {
    if (options.Has(single)) {
      message = std::string("Die Option ") + single + " gilt nicht mit --print, --batch oder --calibration.";
      return false;
    }
  }
  if (!ParseForm(options, req.form, message)) return false;
  req.print = options.Has("--print");
  if (const std::string* pdf = options.Value("--pdf")) req.pdfPath = *pdf;
  if (req.print == req.pdfPath.has_value()) {
    message = "Bitte eine Ausgabe angeben: --pdf DATEI oder --print.";
    return false;
  }
  if (req.pdfPath && req.pdfPath->empty()) {
    message = "Der Name der Ausgabedatei fehlt.";
    return false;
  }
  if (const std::string* queue = options.Value("--printer")) req.queue = *queue;
  if (req.queue && !req.print) {
    message = "Die Option --printer gilt nur mit --print.";
    return false;
  }
  if (const std::string* wait = options.Value("--warten")) {
    int seconds = 0;
    if (!ParseBoundedNumber(*wait, 1, kMaxWaitSeconds, seconds)) {
      message = "Die Wartezeit (--warten) muss eine Zahl von 1 bis " + std::to_string(kMaxWaitSeconds) +
                " Sekunden sein, nicht \"" + *wait + "\".";
      return false;
    }
    if (!req.print) {
      message = "Die Option --warten gilt nur mit --print.";
      return false;
    }
    req.waitSeconds = seconds;
  }
  if (const std::string* batch = options.Value("--batch")) req.batchPath = *batch;
  if (const std::string* entry = options.Value("--entry")) req.entryPath = *entry;
  req.calibration = options.Has("--calibration");
  req.allowCut = options.Has("--allow-cut");
  if (req.calibration + req.batchPath.has_value() + req.entryPath.has_value() > 1) {
    message = "Bitte nur eines angeben: --batch, --entry oder --calibration.";
    return false;
  }
  return true;
}

bool IsBatchMode(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--print" || a == "--batch" || a == "--calibration") return true;
  return false;
}

}  // namespace

bool IsHeadlessRequest(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--pdf" || a == "--png") return true;
  return IsBatchMode(args);
}

bool ParseHeadlessCommand(const std::vector<std::string>& args, HeadlessCommand& command, std::string& message) {
  ParsedOptions options;
  if (!ParseOptions(args, kOptions, options, message)) return false;
  if (IsBatchMode(args)) {
    output::BatchRequest req;
    if (!ToBatch(options, req, message)) return false;
    command = req;
    return true;
  }
  for (const char* printOnly : {"--printer", "--warten"}) {
    if (options.Has(printOnly)) {
      message = std::string("Die Option ") + printOnly + " gilt nur mit --print.";
      return false;
    }
  }
  output::HeadlessRequest req;
  if (!ToSingle(options, req, message)) return false;
  command = req;
  return true;
}

int RunHeadlessCommand(const std::vector<std::string>& args, std::string& message, std::vector<std::string>* warnings,
                       std::vector<std::string>* report) {
  HeadlessCommand command;
  if (!ParseHeadlessCommand(args, command, message)) return output::kHeadlessBadInput;
  if (const auto* batch = std::get_if<output::BatchRequest>(&command))
    return output::RunBatchOutput(*batch, message, report);
  return output::RunHeadlessOutput(std::get<output::HeadlessRequest>(command), message, warnings);
}

}  // namespace cli
