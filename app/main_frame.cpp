/*
 * Builds the main window around one child frame and routes every command through it. Menu actions,
 * toolbar buttons and posted CommandEvents all reach OnCommand, which asks the view first, then
 * the frame's own handlers, then the application callback, and then refreshes the toolbar.
 * UpdateCommand answers for menu and toolbar state in the same order. Menus get it when a pulldown
 * is about to open, and toolbar buttons get it after each command and on a 250 ms timer.
 * Installing a view rebuilds the menu from a menu resource.
 */
#include "app/main_frame.h"

#include <QKeySequence>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <cstdlib>

#include "app/command_strings.h"
#include "app/main_child_frame.h"
#include "app/print_job_watch.h"
#include "app/progress_status_bar.h"
#include "app/view_tool_bar.h"
#include "platform/qt_text.h"
#include "platform/widgets/command_event.h"
#include "res/menus.h"
#include "res/resources.h"
#include "res/strings.h"
#include "res/toolbars.h"

namespace app {
namespace {

// Set by the start-up benchmark: the process ends right after the first painted frame.
bool QuitAfterFirstPaint() {
  // The variable is read once on the first call and kept in a function-local static, so later
  // changes to the environment have no effect.
  static const bool quit = std::getenv("BORVENDA_QUIT_AFTER_FIRST_PAINT") != nullptr;
  return quit;
}

void ApplyState(QAction* action, const platform::CommandUI& ui) {
  action->setEnabled(ui.enabled);
  // Only a checked item is checkable, so that an unchecked one shows no empty box.
  action->setCheckable(ui.checked);
  action->setChecked(ui.checked);
}

}  // namespace

CMainFrame::CMainFrame(ViewFactory viewFactory, CommandHandler applicationCommands)
    : viewFactory_(std::move(viewFactory)), applicationCommands_(std::move(applicationCommands)) {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowTitle(platform::ToQString(res::LoadString(kFrameResourceId).value_or("")));
  // The parcel picture of the toolbar doubles as the window icon.
  const QImage pictures = res::LoadBitmap(res::kIdbMainToolbar);
  if (!pictures.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(pictures.copy(44, 0, 22, 20))));
  // Until a view brings its own, the frame shows its menu of the same number.
  SetMenuResource(kFrameResourceId);

  statusBar_ = new CProgressStatusBar(this);
  setStatusBar(statusBar_);
  // The printer's word on every job sent from this window, in the status bar.
  new CPrintJobWatch(statusBar_);

  childFrame_ = new CMainChildFrame(this);
  setCentralWidget(childFrame_);

  toolBarRefresh_ = new QTimer(this);
  // Polls every 250 ms; UpdateToolBarButtons returns at once when there is no visible toolbar.
  toolBarRefresh_->setInterval(250);
  connect(toolBarRefresh_, &QTimer::timeout, this, &CMainFrame::UpdateToolBarButtons);
  toolBarRefresh_->start();
}

CMainFrame::~CMainFrame() {
  // The view goes before the frames around it.
  if (childFrame_) {
    childFrame_->SetView(nullptr, 0);
    currentView_ = 0;
  }
}

void CMainFrame::ShowView(int view) {
  // Only kFormView can be shown; a repeated request, a missing factory or a null object from it
  // leaves everything as it was.
  if (view == currentView_ || !viewFactory_) return;
  if (view != kFormView) return;
  ui::CResizeDlg* newView = viewFactory_(view);
  if (!newView) return;
  if (childFrame_->SetView(newView, kViewTitleId)) {
    currentView_ = view;
    UpdateToolBarButtons();
  } else {
    // On failure SetView neither keeps nor deletes the object, so it is deleted here.
    delete newView;
  }
}

CViewToolBar* CMainFrame::GetToolBar() const { return childFrame_ ? childFrame_->GetToolBar() : nullptr; }

bool CMainFrame::SetMenuResource(int menuId) {
  QMenuBar* bar = menuBar();
  bar->clear();
  const res::MenuTemplate* menu = res::FindMenu(menuId);
  if (!menu) return false;
  for (const res::MenuPopup& popup : menu->popups) {
    QMenu* pulldown = bar->addMenu(platform::ToQString(popup.text));
    for (const res::MenuItem& item : popup.items) {
      // A command of 0 marks a separator in the menu template.
      if (item.command == 0) {
        pulldown->addSeparator();
        continue;
      }
      QAction* action = pulldown->addAction(platform::ToQString(item.text));
      // UpdateMenu reads the command id back from the action's data to ask for its state.
      action->setData(item.command);
      if (!item.shortcut.empty()) {
        action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut.data(), item.shortcut.size())));
        // The whole window, edits included, so the keys work wherever the user types.
        action->setShortcutContext(Qt::WindowShortcut);
      }
      action->setStatusTip(platform::ToQString(CommandPrompt(item.command)));
      const int command = item.command;
      connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    // Enabled and checked state is applied only when the pulldown is about to open.
    connect(pulldown, &QMenu::aboutToShow, this, [this, pulldown] { UpdateMenu(pulldown); });
  }
  return true;
}

void CMainFrame::AddToolBarBand(CViewToolBar* toolBar) {
  toolBar->SetCommandHandler([this](int command) { OnCommand(command); });
  addToolBar(Qt::TopToolBarArea, toolBar);
  toolBar->show();
}

void CMainFrame::RemoveToolBarBand(CViewToolBar* toolBar) {
  removeToolBar(toolBar);
  delete toolBar;
}

bool CMainFrame::OnCommand(int command) {
  // A null child frame, or one without a view, passes the command on.
  bool handled = childFrame_ && childFrame_->OnCmdMsg(command);
  if (!handled) {
    switch (command) {
      case kCmdExit:
        close();
        handled = true;
        break;
      case kCmdViewToolBar:
        if (CViewToolBar* toolBar = GetToolBar()) {
          toolBar->setVisible(toolBar->isHidden());
          handled = true;
        }
        break;
      case kCmdViewStatusBar:
        statusBar_->setVisible(statusBar_->isHidden());
        handled = true;
        break;
      default:
        break;
    }
  }
  if (!handled && applicationCommands_) handled = applicationCommands_(command);
  // Runs whether or not the command was handled, since the command may have changed what the
  // buttons show.
  UpdateToolBarButtons();
  return handled;
}

platform::CommandUI CMainFrame::UpdateCommand(int command) {
  platform::CommandUI ui;
  ui.id = command;
  // A view's update handler overrides everything below; otherwise the frame answers for its two
  // bar commands and leaves the rest at CommandUI's defaults.
  if (childFrame_ && childFrame_->OnUpdateCmdUI(ui)) return ui;
  if (command == kCmdViewToolBar) {
    const CViewToolBar* toolBar = GetToolBar();
    ui.Enable(toolBar != nullptr);
    ui.SetCheck(toolBar && !toolBar->isHidden());
  } else if (command == kCmdViewStatusBar) {
    ui.SetCheck(!statusBar_->isHidden());
  }
  return ui;
}

void CMainFrame::UpdateMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->data().isValid()) ApplyState(action, UpdateCommand(action->data().toInt()));
  }
}

void CMainFrame::UpdateToolBarButtons() {
  CViewToolBar* toolBar = GetToolBar();
  // A hidden toolbar is skipped; once shown, it is refreshed on the next tick or command.
  if (!toolBar || toolBar->isHidden()) return;
  for (int command : toolBar->Commands()) {
    if (command != 0) ApplyState(toolBar->ActionFor(command), UpdateCommand(command));
  }
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == platform::CommandEvent::Type()) {
    // Posted command events are consumed here and never reach QMainWindow.
    OnCommand(static_cast<platform::CommandEvent*>(event)->Id());
    return true;
  }
  const bool result = QMainWindow::event(event);
  if (event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    // The children paint right after the frame, within the same update; end once it is out.
    if (QuitAfterFirstPaint()) QTimer::singleShot(0, [] { std::_Exit(0); });
  }
  return result;
}

}  // namespace app
