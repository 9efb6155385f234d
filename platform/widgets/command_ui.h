#pragma once
// The state an update handler gives a command before its menu opens or its toolbar button is
// refreshed: enabled and checked. The frame applies it to the menu item and the toolbar button.

namespace platform {

struct CommandUI {
  int id = 0;
  bool enabled = true;
  bool checked = false;

  void Enable(bool on = true) { enabled = on; }
  void SetCheck(bool on = true) { checked = on; }
};

}  // namespace platform
