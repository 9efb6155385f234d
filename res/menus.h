#pragma once
// The program's menus by resource number: pull-down menus with their items. Texts are code page
// 1252 and keep the '&' before the access key.

#include <span>
#include <string_view>

namespace res {

struct MenuItem {
  int command = 0;  // 0: a separator
  std::string_view text;
  // A key combination in Qt's portable form ("Ctrl+P", "F1"); empty for none. The edits keep
  // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+A, so no item takes them.
  std::string_view shortcut = {};
};

struct MenuPopup {
  std::string_view text;
  std::span<const MenuItem> items;
};

struct MenuTemplate {
  int id = 0;
  std::span<const MenuPopup> popups;
};

// Each menu title of the bar and each item within a menu has its own access key.
// Null when the program has no menu of that number.
const MenuTemplate* FindMenu(int id);

}  // namespace res
