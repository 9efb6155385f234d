#pragma once
// The one child frame of the main window: it fills the main window's client area, hosts one view
// (a CResizeDlg) that fills it in turn, and takes its menu and toolbar from that view. Commands go
// to the view first.

#include <QWidget>

#include "platform/widgets/command_ui.h"
#include "ui/skin/resize_dlg.h"

namespace app {

class CMainFrame;
class CViewToolBar;

class CMainChildFrame : public QWidget {
 public:
  explicit CMainChildFrame(CMainFrame* mainFrame);
  ~CMainChildFrame() override;

  // Replaces the hosted view (null: none), its menu and its toolbar. The new view is created here
  // from the template and menu it declares; when that fails nothing changes and the result is
  // false. The old view is destroyed.
  bool SetView(ui::CResizeDlg* newView, int titleId);
  ui::CResizeDlg* GetView() const { return view_; }
  CViewToolBar* GetToolBar() const { return toolBar_; }
  int GetToolBarId() const { return toolBarId_; }

  // The view's turn at a command and its update handler; true when the view took it.
  bool OnCmdMsg(int command);
  bool OnUpdateCmdUI(platform::CommandUI& ui);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void PlaceView();

  CMainFrame* mainFrame_;
  ui::CResizeDlg* view_ = nullptr;
  CViewToolBar* toolBar_ = nullptr;
  int toolBarId_ = 0;
};

}  // namespace app
