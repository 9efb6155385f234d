#pragma once
// The toolbar of a view: flat buttons with a text label under a 22 × 20 picture, built from a
// toolbar resource. All buttons share one width, between 30 pixels and a maximum that depends on
// the screen width, so that the whole bar fits on the screen.

#include <QToolBar>
#include <array>
#include <functional>
#include <vector>

#include "res/toolbars.h"

class QToolButton;

namespace app {

class CViewToolBar : public QToolBar {
 public:
  static constexpr int kToolBarId = 59392;
  static constexpr int kMinButtonWidth = 30;
  static constexpr int kDropDowns = 10;

  explicit CViewToolBar(QWidget* parent = nullptr);

  // Builds the buttons of toolbar resource `toolbarId`, with the pictures of bitmap `pictureId`
  // or, when 0, those of the resource. `screenWidth` 0 takes the primary screen's width.
  // False when there is no such toolbar.
  bool Build(int toolbarId, int pictureId, int screenWidth = 0);
  bool Build(const res::ToolbarTemplate& toolbar, int pictureId, int screenWidth = 0);

  // The widest a button may be: (screen width − 8 × separators − 8) / buttons, kept within
  // 30 to 100 pixels; 50 when the screen width is unknown (0).
  static int MaxButtonWidth(int screenWidth, int buttons, int separators);

  // Where a clicked button's command goes.
  void SetCommandHandler(std::function<void(int command)> handler) { commandHandler_ = std::move(handler); }

  // Gives the button of `command` a drop-down arrow that opens the first submenu of `menuId`;
  // false when all places are taken.
  bool RegisterDropDown(int command, int menuId);

  std::vector<int> Commands() const;  // in order, 0 for separators
  QAction* ActionFor(int command) const;
  QToolButton* ButtonFor(int command) const;

 private:
  void OpenDropDown(int command);

  std::function<void(int)> commandHandler_;
  std::vector<std::pair<int, QAction*>> items_;              // command (0: separator) and its action
  std::array<std::pair<int, int>, kDropDowns> dropDowns_{};  // command, menu number
};

}  // namespace app
