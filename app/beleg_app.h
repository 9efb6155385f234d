#pragma once
// The application object: starts the program (skin settings, main frame, Vimbrel library, the
// form window, an entry file named on the command line, the sender dialog when no sender is
// stored), handles "&Info", and unloads the library at the end. "/version" is answered before
// the application object exists (main.cpp).

#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/main_frame.h"

class QTranslator;

namespace app {

inline constexpr int kCheckMarkBitmapId = 131;
inline constexpr int kLinkCursorId = 132;

class CBelegApp {
 public:
  // Hands an entry file named with "/import:" to the view.
  using EntryImport = std::function<void(ui::CResizeDlg& view, const std::string& path)>;

  // The program's own views: view 1 is the form window.
  CBelegApp();
  // Other views, for tests of the shell.
  CBelegApp(CMainFrame::ViewFactory viewFactory, EntryImport entryImport);
  ~CBelegApp();
  CBelegApp(const CBelegApp&) = delete;
  CBelegApp& operator=(const CBelegApp&) = delete;

  // The start-up. False ends the program at once: the main window (if any) is gone then.
  bool InitInstance(const CommandLine& commandLine);
  // The shut-down; the exit code.
  int ExitInstance();
  // InitInstance, the message loop while it succeeded, ExitInstance.
  int Run(const CommandLine& commandLine);

  CMainFrame* GetMainWnd() const { return mainFrame_.get(); }
  // The application's commands ("&Info"); true when handled.
  bool OnCommand(int command);

 private:
  CMainFrame::ViewFactory viewFactory_;
  EntryImport entryImport_;
  std::unique_ptr<CMainFrame> mainFrame_;
  std::unique_ptr<QTranslator> qtTranslator_;
};

// Whether none of "Name", "Name2", "Strasse" and "Stadt" of the settings holds a text.
bool IsSenderMissing();
// Tells the user once when the stored fee cannot go onto the forms and the default is used.
void ReportInvalidFee(QWidget* parent);

}  // namespace app
