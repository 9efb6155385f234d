#pragma once
// The program's toolbars by resource number: the commands of the buttons in order (0 for a
// separator) and the strip of button pictures.

#include <span>

namespace res {

struct ToolbarTemplate {
  int id = 0;
  int bitmapId = 0;  // one picture per button, side by side, in button order
  int pictureWidth = 0;
  int pictureHeight = 0;
  std::span<const int> items;  // command numbers; 0 is a separator
};

inline constexpr int kIdbMainToolbar = 128;  // 10 pictures of 22 × 20, transparent background

// Null when the program has no toolbar of that number.
const ToolbarTemplate* FindToolbar(int id);

}  // namespace res
