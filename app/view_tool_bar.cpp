/*
 * Builds a view's toolbar from a toolbar resource and opens drop-down menus on its buttons. Build
 * counts buttons and separators, caps the button width from the screen width, cuts the picture
 * strip into one icon per button in order, and appends each command with its action to items_,
 * which ActionFor, ButtonFor and Commands read. Clicks and menu items go to commandHandler_,
 * looked up at click time. RegisterDropDown takes a free slot in dropDowns_ and, if the button
 * exists, gives it an empty menu that OpenDropDown fills from the menu resource each time it
 * opens, so Build must come first.
 */
#include "app/view_tool_bar.h"

#include <QAction>
#include <QBitmap>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

#include "app/command_strings.h"
#include "platform/qt_text.h"
#include "platform/widgets/message_box.h"
#include "res/menus.h"
#include "res/resources.h"
#include "res/strings.h"

namespace app {
namespace {

// A picture strip without transparency marks its background with magenta.
QImage Transparent(QImage strip) {
  // A strip with its own alpha is kept as it is; otherwise every magenta pixel is masked out.
  if (strip.hasAlphaChannel()) return strip;
  QPixmap pixmap = QPixmap::fromImage(strip);
  pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 0, 255)));
  return pixmap.toImage();
}

}  // namespace

CViewToolBar::CViewToolBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("viewToolBar"));
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setAllowedAreas(Qt::TopToolBarArea);
  setFloatable(false);
}

int CViewToolBar::MaxButtonWidth(int screenWidth, int buttons, int separators) {
  // An unknown or negative screen width gives 50; no buttons counts as one, so the division never
  // divides by zero.
  if (screenWidth <= 0) return 50;
  if (buttons <= 0) buttons = 1;
  // For example, a 1024-pixel screen with 20 buttons and 3 separators gives (1024 − 24 − 8) / 20 =
  // 49; the result is held between 30 and 100.
  return std::clamp((screenWidth - 8 * separators - 8) / buttons, kMinButtonWidth, 100);
}

bool CViewToolBar::Build(int toolbarId, int pictureId, int screenWidth) {
  const res::ToolbarTemplate* toolbar = res::FindToolbar(toolbarId);
  return toolbar && Build(*toolbar, pictureId, screenWidth);
}

bool CViewToolBar::Build(const res::ToolbarTemplate& toolbar, int pictureId, int screenWidth) {
  int buttons = 0;
  int separators = 0;
  for (int command : toolbar.items) (command != 0 ? buttons : separators)++;
  // Only exactly 0 is replaced; without a primary screen it stays 0 and the width cap becomes 50.
  if (screenWidth == 0 && QGuiApplication::primaryScreen()) {
    screenWidth = QGuiApplication::primaryScreen()->size().width();
  }
  const int maxWidth = MaxButtonWidth(screenWidth, buttons, separators);

  const QSize pictureSize(toolbar.pictureWidth, toolbar.pictureHeight);
  const QImage strip = Transparent(res::LoadBitmap(pictureId != 0 ? pictureId : toolbar.bitmapId));
  setIconSize(pictureSize);

  // Counts buttons only, so separators take no slot in the strip: the third button uses the pixels
  // starting at 2 × picture width.
  int picture = 0;
  for (int command : toolbar.items) {
    if (command == 0) {
      items_.emplace_back(0, addSeparator());
      continue;
    }
    const QString label = platform::ToQString(ToolbarLabel(command));
    auto* action = new QAction(label, this);
    action->setIconText(label);
    action->setData(command);
    action->setToolTip(platform::ToQString(CommandShortText(command)));
    action->setStatusTip(platform::ToQString(CommandPrompt(command)));
    const QRect source(picture * pictureSize.width(), 0, pictureSize.width(), pictureSize.height());
    // A button whose slot lies beyond the strip, or when the strip failed to load, has no icon but
    // still uses up its slot.
    if (!strip.isNull() && strip.rect().contains(source)) {
      action->setIcon(QIcon(QPixmap::fromImage(strip.copy(source))));
    }
    ++picture;
    connect(action, &QAction::triggered, this, [this, command] {
      if (commandHandler_) commandHandler_(command);
    });
    addAction(action);
    items_.emplace_back(command, action);
  }

  // One width for all buttons: the widest label within the allowed range.
  int width = kMinButtonWidth;
  // Measured after every action is added, since a button exists only then; items_ is never
  // cleared, so a second Build appends to the first.
  for (const auto& [command, action] : items_) {
    if (QToolButton* button = command ? ButtonFor(command) : nullptr)
      width = std::max(width, button->sizeHint().width());
  }
  // The cap wins over the labels: if the widest label needs 72 pixels and the cap is 49, every
  // button is 49 wide.
  width = std::min(width, maxWidth);
  for (const auto& [command, action] : items_) {
    if (QToolButton* button = command ? ButtonFor(command) : nullptr) button->setFixedWidth(width);
  }
  return true;
}

bool CViewToolBar::RegisterDropDown(int command, int menuId) {
  // Slots are never freed, so at most 10 commands get an arrow; a command registered twice takes
  // two slots, and only the first is used.
  for (auto& place : dropDowns_) {
    if (place.first != 0) continue;
    place = {command, menuId};
    // Without a button, the slot is still taken and true is returned, but no arrow appears.
    if (QToolButton* button = ButtonFor(command)) {
      button->setPopupMode(QToolButton::MenuButtonPopup);
      // An empty menu gives the arrow; its contents are made when it opens.
      auto* menu = new QMenu(button);
      connect(menu, &QMenu::aboutToShow, this, [this, command] { OpenDropDown(command); });
      button->setMenu(menu);
    }
    return true;
  }
  return false;
}

void CViewToolBar::OpenDropDown(int command) {
  auto place = std::find_if(dropDowns_.begin(), dropDowns_.end(), [&](const auto& p) { return p.first == command; });
  QToolButton* button = ButtonFor(command);
  if (place == dropDowns_.end() || !button || !button->menu()) return;
  QMenu* menu = button->menu();
  // Cleared on every opening, so items do not pile up; a slot with menu 0 leaves the menu empty.
  menu->clear();
  if (place->second == 0) {
    platform::MessageBox("no menu id (ie4bar)");
    return;
  }
  const res::MenuTemplate* resource = res::FindMenu(place->second);
  // Only the first submenu is used; a missing resource leaves the menu empty.
  if (!resource || resource->popups.empty()) return;
  for (const res::MenuItem& item : resource->popups.front().items) {
    if (item.command == 0) {
      menu->addSeparator();
      continue;
    }
    const int itemCommand = item.command;
    menu->addAction(platform::ToQString(item.text), this, [this, itemCommand] {
      if (commandHandler_) commandHandler_(itemCommand);
    });
  }
}

std::vector<int> CViewToolBar::Commands() const {
  std::vector<int> commands;
  for (const auto& item : items_) commands.push_back(item.first);
  return commands;
}

QAction* CViewToolBar::ActionFor(int command) const {
  for (const auto& [c, action] : items_) {
    // The check against 0 keeps a request for command 0 from matching a separator.
    if (c == command && c != 0) return action;
  }
  return nullptr;
}

QToolButton* CViewToolBar::ButtonFor(int command) const {
  QAction* action = ActionFor(command);
  // Null when the command has no action or its widget is not a tool button.
  return action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}

}  // namespace app
