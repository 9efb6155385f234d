#pragma once
// Process-wide values of the in-house look, set once at start-up before the first window.

namespace ui {

struct SkinSettings {
  int linkCursorId = 0;        // cursor over links of the markup view; 132 after start-up
  int checkMarkBitmapId = 0;   // check box pictures; 131 after start-up
  int fieldCursorId = 0;
};

SkinSettings& GetSkinSettings();

}  // namespace ui
