// Entry point: answers the version switches and the headless output without a window, else runs
// the application object.

#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/beleg_app.h"
#include "app/command_line.h"
#include "cli/borvenda/borvenda_options.h"
#include "platform/fonts.h"
#include "platform/widgets/print_dialog.h"
#include "settings/file_io.h"

int main(int argc, char* argv[]) {
  settings::file_io::UseUtf8Console();
  const std::vector<std::string> args = settings::file_io::CommandLineArguments(argc, argv);
  if (std::string info; cli::AnswerInfoRequest(args, info)) {
    std::fputs(info.c_str(), stdout);
    return 0;
  }
  // Headless requests first: a path that holds "/version" is not the window program's switch.
  if (cli::IsHeadlessRequest(args)) return cli::RunHeadlessProgram(argc, argv, args);
  const app::CommandLine commandLine(app::JoinArguments(args));
  if (app::HasVersionSwitch(args)) {
    std::string out;
    app::WriteVersionOutput(out);
    if (!out.empty()) std::fputs(out.c_str(), stdout);
    return 0;
  }

  // Qt's own dialogs show dates from the system locale (the file dialog's "Änderungsdatum"): German
  // month names, as the rest of the program speaks, unless the user set every category himself.
  if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_TIME", "de_DE.UTF-8");
  QApplication application(argc, argv);
  // Widgets that name the Windows faces get the installed scalable twins.
  platform::InstallFontSubstitutions();
  // Printing in the window asks with the system print dialog.
  platform::UsePrintDialog();
  app::CBelegApp belegApp;
  return belegApp.Run(commandLine);
}
