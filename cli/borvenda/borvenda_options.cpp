/*
 * Turns the UTF-8 command line into one of two requests and runs it: a HeadlessRequest for a
 * single form as PDF or PNG, or a BatchRequest for an order list, an entry file or the calibration
 * sheet as PDF or print. kOptions is the one table behind parsing, the help text, and skipping
 * option values when --help or --version is looked for. Any of --print, --batch or --calibration
 * selects the batch path; otherwise --pdf or --png leads to the single path. Each step checks one
 * group of options and stops with a German message at the first conflict, so the message always
 * names a single problem.
 */
#include "cli/borvenda/borvenda_options.h"

#include <array>
#include <cstdio>

#include "borvenda_version.h"
#include "cli/borvenda/option_table.h"
#include "text/cp1252.h"

namespace cli {
namespace {

// Each entry gives the name, whether the option takes a value, the value's placeholder and the
// help line. The array's size must match the number of entries, now 17.
constexpr std::array<OptionSpec, 17> kOptions = {{
    {"--pdf", true, "DATEI", "in diese PDF-Datei ausgeben"},
    {"--png", true, "DATEI", "die Vorschau des Formulars als PNG-Bild in diese Datei schreiben"},
    {"--print", false, "", "ohne Dialog drucken, ohne --printer auf dem Standarddrucker"},
    {"--printer", true, "WARTESCHLANGE", "mit --print: auf dieser Druckerwarteschlange drucken"},
    {"--warten", true, "SEKUNDEN",
     "mit --print: bis zu so viele Sekunden auf das Wort des Druckers warten (1 bis 3600)"},
    {"--batch", true, "DATEI", "jede Zeile dieser Auftragsliste (CSV) als ein Formular ausgeben"},
    {"--entry", true, "DATEI", "das Formular mit den Angaben dieser Eintragsdatei füllen"},
    {"--calibration", false, "", "die Testseite ausgeben: Umriss und Bezeichnung jedes Feldes"},
    {"--form", true, "N", "die Formularart, 0 bis 4 (ohne --form 0, der Nachnahmebrief)"},
    {"--profil", true, "NAME", "mit --batch: die Spalten der Liste nach diesem Profil aus daten/profile.ini lesen"},
    {"--nur-formular", true, "N", "mit --batch: nur die Formulare dieser Papierart (0 bis 4) ausgeben"},
    {"--skip-bad", false, "",
     "mit --batch: fehlerhafte Zeilen auslassen und nennen, die übrigen ausgeben (Exit-Code 3)"},
    {"--width", true, "PIXEL", "mit --png: die Breite des Bildes (ohne --width 800)"},
    {"--allow-cut", false, "", "auch ausgeben, wenn ein Text nicht ganz in sein Feld passt"},
    {"--bank-ungeprueft", false, "",
     "auch ausgeben, wenn IBAN oder BIC des Absenders fehlen oder die Prüfung nicht bestehen"},
    {"--help", false, "", "diese Hilfe ausgeben"},
    {"--version", false, "", "die Version ausgeben"},
}};

constexpr int kMaxWidth = 10000;
constexpr int kMaxWaitSeconds = 3600;

// Without --form the caller's value stays, 0 for a BatchRequest. A value outside 0 to 4 or not a
// number refuses.
bool ParseForm(const ParsedOptions& options, int& form, std::string& message) {
  const std::string* value = options.Value("--form");
  if (!value) return true;
  if (ParseBoundedNumber(*value, 0, 4, form)) return true;
  message = "Die Formularart muss eine Zahl von 0 bis 4 sein, nicht \"" + *value + "\".";
  return false;
}

// The order of the checks decides the message. Giving both outputs comes first, then the form and
// the width, then no output at all. So "--width 0" without any output names the width, not the
// missing file.
bool ToSingle(const ParsedOptions& options, HeadlessRequest& req, std::string& message) {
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
  // --width is refused with --pdf even when its value was valid.
  if (req.pdf && options.Has("--width")) {
    message = "Die Option --width gilt nur mit --png.";
    return false;
  }
  if (const std::string* entry = options.Value("--entry")) req.entryPath = *entry;
  req.allowCut = options.Has("--allow-cut");
  req.bankUnchecked = options.Has("--bank-ungeprueft");
  return true;
}

// The options that only an order list takes.
bool ToBatchList(const ParsedOptions& options, BatchRequest& req, std::string& message) {
  // The list-only options need --batch, so --profil together with --print --entry is refused.
  for (const char* listOnly : {"--profil", "--nur-formular", "--skip-bad"}) {
    if (options.Has(listOnly) && !req.batchPath) {
      message = std::string("Die Option ") + listOnly + " gilt nur mit --batch.";
      return false;
    }
  }
  if (const std::string* profile = options.Value("--profil")) {
    if (profile->empty()) {
      message = "Der Name des Profils fehlt.";
      return false;
    }
    // The command line is UTF-8, the sections of profile.ini are read as code page 1252.
    std::string name;
    // Fails for a character that code page 1252 cannot hold, before any profile file is opened.
    if (!text::FromUtf8(*profile, name)) {
      message = "Der Name des Profils \u201E" + *profile +
                "\u201C enthält ein Zeichen, das die Profildatei nicht "
                "speichern kann.";
      return false;
    }
    req.profile = name;
  }
  if (const std::string* paper = options.Value("--nur-formular")) {
    int value = 0;
    if (!ParseBoundedNumber(*paper, 0, 4, value)) {
      message = "Die Formularart von --nur-formular muss eine Zahl von 0 bis 4 sein, nicht \"" + *paper + "\".";
      return false;
    }
    req.onlyPaper = value;
  }
  req.skipBad = options.Has("--skip-bad");
  return true;
}

bool ToBatch(const ParsedOptions& options, BatchRequest& req, std::string& message) {
  // On the batch path these single-form options are refused outright.
  for (const char* single : {"--png", "--width"}) {
    if (options.Has(single)) {
      message = std::string("Die Option ") + single + " gilt nicht mit --print, --batch oder --calibration.";
      return false;
    }
  }
  if (!ParseForm(options, req.form, message)) return false;
  req.print = options.Has("--print");
  if (const std::string* pdf = options.Value("--pdf")) req.pdfPath = *pdf;
  // Exactly one of --print and --pdf is required; both or neither give the same message.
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
  // The range is checked before the presence of --print, so "--warten 0" without --print names the
  // range.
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
  req.bankUnchecked = options.Has("--bank-ungeprueft");
  // The flags are summed: more than one of the three refuses. None of them leaves a single form of
  // the chosen kind with no entry file.
  if (req.calibration + req.batchPath.has_value() + req.entryPath.has_value() > 1) {
    message = "Bitte nur eines angeben: --batch, --entry oder --calibration.";
    return false;
  }
  return ToBatchList(options, req, message);
}

// A match anywhere counts, even as the value of another option.
bool IsBatchMode(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--print" || a == "--batch" || a == "--calibration") return true;
  return false;
}

// The option lines are appended from kOptions, so the help always lists the table as it stands.
std::string HelpText() {
  return "Aufruf: borvenda [/import:DATEI]       das Programmfenster, mit den Angaben der Eintragsdatei\n"
         "       borvenda --pdf DATEI [OPTIONEN]  ein Formular, eine Auftragsliste oder die Testseite als PDF\n"
         "       borvenda --png DATEI [OPTIONEN]  die Vorschau eines Formulars als Bild\n"
         "       borvenda --print [OPTIONEN]      dasselbe ohne Dialog auf einen Drucker\n"
         "Ohne Fenster gelten die Einstellungen aus daten/data.ini des aktuellen Verzeichnisses.\n\n"
         "Optionen:\n" +
         OptionHelp(kOptions);
}

}  // namespace

// Scans every argument before answering, and --help wins over --version.
bool AnswerInfoRequest(const std::vector<std::string>& args, std::string& text) {
  bool help = false, version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    help = help || args[i] == "--help";
    version = version || args[i] == "--version";
    // The value of an option ("--pdf --help" names the file "--help") is no request.
    for (const OptionSpec& spec : kOptions)
      if (spec.takesValue && spec.name == args[i]) ++i;
  }
  if (help) {
    text = HelpText();
  } else if (version) {
    text = std::string("Borvenda ") + borvenda_version::kText + "\n";
  }
  return help || version;
}

// --pdf or --png anywhere, or one of the batch options, leaves the window out.
bool IsHeadlessRequest(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--pdf" || a == "--png") return true;
  return IsBatchMode(args);
}

bool ParseHeadlessCommand(const std::vector<std::string>& args, HeadlessCommand& command, std::string& message) {
  ParsedOptions options;
  if (!ParseOptions(args, kOptions, options, message)) return false;
  if (IsBatchMode(args)) {
    BatchRequest req;
    if (!ToBatch(options, req, message)) return false;
    command = req;
    return true;
  }
  // The single path refuses the print-only and list-only options with their own messages before
  // ToSingle runs.
  for (const char* printOnly : {"--printer", "--warten"}) {
    if (options.Has(printOnly)) {
      message = std::string("Die Option ") + printOnly + " gilt nur mit --print.";
      return false;
    }
  }
  for (const char* listOnly : {"--profil", "--nur-formular", "--skip-bad"}) {
    if (options.Has(listOnly)) {
      message = std::string("Die Option ") + listOnly + " gilt nur mit --batch.";
      return false;
    }
  }
  HeadlessRequest req;
  if (!ToSingle(options, req, message)) return false;
  command = req;
  return true;
}

int RunHeadlessCommand(const std::vector<std::string>& args, std::string& message, std::vector<std::string>* warnings,
                       std::vector<std::string>* report) {
  HeadlessCommand command;
  if (!ParseHeadlessCommand(args, command, message)) return kHeadlessBadInput;
  // The command is either request type; whichever was not chosen by ParseHeadlessCommand is never
  // run.
  if (const auto* batch = std::get_if<BatchRequest>(&command)) return RunBatchOutput(*batch, message, report, warnings);
  return RunHeadlessOutput(std::get<HeadlessRequest>(command), message, warnings);
}

}  // namespace cli
