#pragma once
// The main window: the menu, the toolbar of the current view at the top, the status bar at the
// bottom and, in between, the one child frame that hosts the view. Commands from the menu, the
// toolbar and posted command events are routed to the view first, then to the frame's own
// handlers (Beenden, Symbolleiste, Statusleiste), then to the application (Info).

#include <QMainWindow>
#include <functional>

#include "platform/widgets/command_ui.h"
#include "ui/skin/resize_dlg.h"

class QMenu;
class QTimer;

namespace app {

class CMainChildFrame;
class CProgressStatusBar;
class CViewToolBar;

inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdViewToolBar = 59392;
inline constexpr int kCmdViewStatusBar = 59393;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdSenderAddress = 32776;

class CMainFrame : public QMainWindow {
 public:
  static constexpr int kFrameResourceId = 128;  // menu, title and toolbar of the frame
  static constexpr int kFormView = 1;
  static constexpr int kViewTitleId = 1025;

  // Makes a view object for a view number (not yet created as a window); null when there is none.
  using ViewFactory = std::function<ui::CResizeDlg*(int view)>;
  // The application's turn at a command; true when it took it.
  using CommandHandler = std::function<bool(int command)>;

  // Creates the window from resource 128 with its bars and child frame (not yet shown).
  CMainFrame(ViewFactory viewFactory, CommandHandler applicationCommands);
  ~CMainFrame() override;

  // Shows view `view`; only 1, the form window, exists. Nothing happens when it is shown already
  // or cannot be created.
  void ShowView(int view);
  int GetCurrentView() const { return currentView_; }

  CMainChildFrame* GetChildFrame() const { return childFrame_; }
  CProgressStatusBar* GetStatusBar() const { return statusBar_; }
  // The toolbar of the current view; null when it has none.
  CViewToolBar* GetToolBar() const;

  // Makes menu resource `menuId` the window's menu; false (and no menu) when there is none.
  bool SetMenuResource(int menuId);
  // Puts a view's toolbar at the top of the window, or takes it away (it is deleted).
  void AddToolBarBand(CViewToolBar* toolBar);
  void RemoveToolBarBand(CViewToolBar* toolBar);

  // Routes a command; true when someone handled it.
  bool OnCommand(int command);
  // The state of a command as the menu and the toolbar show it. Enabled when nobody says otherwise.
  platform::CommandUI UpdateCommand(int command);
  // Applies the update handlers to the toolbar's buttons (also done on a short timer).
  void UpdateToolBarButtons();

 protected:
  bool event(QEvent* event) override;

 private:
  void UpdateMenu(QMenu* menu);

  ViewFactory viewFactory_;
  CommandHandler applicationCommands_;
  CMainChildFrame* childFrame_ = nullptr;
  CProgressStatusBar* statusBar_ = nullptr;
  QTimer* toolBarRefresh_ = nullptr;
  int currentView_ = 0;
  bool painted_ = false;
};

}  // namespace app
