#include <QGuiApplication>

#include <cstdio>

#include "cli/borvenda/borvenda_options.h"
#include "platform/fonts.h"
#include "text/terminal_text.h"

namespace cli {

using text::TerminalSafe;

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
  const int code = RunHeadlessCommand(args, message, &warnings, &report);
  if (code != 0) {
    // A message of several lines (the bad rows of an order list): each line shown safely.
    const char* prefix = "borvenda: ";
    for (size_t pos = 0; pos <= message.size();) {
      size_t end = message.find('\n', pos);
      if (end == std::string::npos) end = message.size();
      std::fprintf(stderr, "%s%s\n", prefix, TerminalSafe(message.substr(pos, end - pos)).c_str());
      prefix = "  ";
      pos = end + 1;
    }
  }
  // Exit code 3: the output was made, with rows left out; what was made is reported as well.
  if (code == 0 || code == kHeadlessPartly) {
    for (const std::string& warning : warnings)
      std::fprintf(stderr, "borvenda: Warnung: %s\n", TerminalSafe(warning).c_str());
    for (const std::string& line : report) std::printf("%s\n", TerminalSafe(line).c_str());
  }
  return code;
}

}  // namespace cli
