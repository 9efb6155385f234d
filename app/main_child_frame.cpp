/*
 * Hosts one view widget in the main window's central area and keeps the window's menu and toolbar
 * in step with it. SetView creates the new view first, then tears down the old view and its
 * toolbar, then installs the new one, sets its menu, builds its toolbar and hands that to the main
 * frame. Resize and focus events keep the view covering the whole frame and give it the focus. The
 * main frame is the Qt parent and carries out every menu and toolbar change.
 */
#include "app/main_child_frame.h"

#include <QFocusEvent>
#include <QResizeEvent>

#include "app/main_frame.h"
#include "app/view_tool_bar.h"
#include "platform/qt_text.h"
#include "res/strings.h"

namespace app {

CMainChildFrame::CMainChildFrame(CMainFrame* mainFrame) : QWidget(mainFrame), mainFrame_(mainFrame) {
  setObjectName(QStringLiteral("childFrame"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

CMainChildFrame::~CMainChildFrame() {
  if (view_) view_->DestroyView();
}

bool CMainChildFrame::SetView(ui::CResizeDlg* newView, int titleId) {
  const std::string title = res::LoadString(titleId).value_or("");
  // Creating before tearing anything down means a failed creation returns false with the old view,
  // menu and toolbar untouched.
  if (newView && !newView->CreateView(newView->GetViewTemplateId(), newView->GetMenuId(), this)) return false;

  if (view_) {
    // DestroyView deletes only a created view; one that never got a window goes here.
    if (!view_->DestroyView()) delete view_;
    view_ = nullptr;
  }
  if (toolBar_) {
    mainFrame_->RemoveToolBarBand(toolBar_);
    toolBar_ = nullptr;
    toolBarId_ = 0;
  }
  if (!newView) return true;

  view_ = newView;
  PlaceView();
  view_->show();
  view_->update();

  mainFrame_->SetMenuResource(view_->GetMenuId());

  // A toolbar id of 0 means the view has no toolbar; one that fails to build is deleted, and the
  // view stays shown without a toolbar.
  if (view_->GetToolbarId() != 0) {
    auto* toolBar = new CViewToolBar(mainFrame_);
    if (toolBar->Build(view_->GetToolbarId(), view_->GetToolbarBitmapId())) {
      toolBar_ = toolBar;
      toolBarId_ = view_->GetToolbarId();
      const auto& commands = view_->GetDropDownCommands();
      const auto& values = view_->GetDropDownValues();
      // Values are read by the command's position, so values needs at least as many entries as
      // commands; a command of 0 is skipped.
      for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] != 0) toolBar_->RegisterDropDown(commands[i], values[i]);
      }
      mainFrame_->AddToolBarBand(toolBar_);
    } else {
      delete toolBar;
    }
  }

  setWindowTitle(platform::ToQString(title));
  view_->OnViewActivated();
  return true;
}

bool CMainChildFrame::OnCmdMsg(int command) { return view_ && view_->OnCommand(command, 0); }

bool CMainChildFrame::OnUpdateCmdUI(platform::CommandUI& ui) { return view_ && view_->OnUpdateCommand(ui); }

void CMainChildFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceView();
}

void CMainChildFrame::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (view_) view_->setFocus(event->reason());
}

void CMainChildFrame::PlaceView() {
  if (view_) view_->setGeometry(0, 0, width(), height());
}

}  // namespace app
