#pragma once
// Process-wide values of the in-house look, set once at start-up before the first window and
// read by every skinned window and control on the UI thread.

#include <string>

#include "platform/geometry.h"

namespace ui {

// One family of skinned windows (dialogs, the child dialog, the sheet, pages).
struct SkinFamily {
  platform::ColorRef familyColor;
  platform::ColorRef outerFillColor;
  std::string backgroundPicture;  // empty: no picture
  platform::ColorRef headingBackground = platform::Rgb(0, 64, 164);
  platform::ColorRef headingTextColor = platform::Rgb(255, 255, 255);
  platform::ColorRef buttonFace;
  platform::ColorRef buttonTextColor = platform::Rgb(0, 0, 0);
  platform::ColorRef buttonDisabledTextColor = platform::Rgb(192, 192, 192);
};

struct SkinSettings {
  SkinFamily dialog{platform::Rgb(255, 255, 255), platform::Rgb(255, 255, 255), {},
                    platform::Rgb(0, 64, 164),    platform::Rgb(255, 255, 255), platform::Rgb(255, 255, 255)};
  SkinFamily childDialog{platform::Rgb(255, 255, 255), platform::Rgb(255, 255, 255), {},
                         platform::Rgb(0, 64, 164),    platform::Rgb(255, 255, 255), platform::Rgb(255, 255, 255)};
  // The sheet has no headings or buttons of its own; only its colours and picture are used.
  SkinFamily sheet{platform::Rgb(211, 217, 230), platform::Rgb(211, 217, 230), {},
                   platform::Rgb(0, 64, 164),    platform::Rgb(255, 255, 255), platform::Rgb(211, 217, 230)};
  SkinFamily page{platform::Rgb(192, 192, 192), platform::Rgb(192, 192, 192), {},
                  platform::Rgb(0, 64, 164),    platform::Rgb(255, 255, 255), platform::Rgb(192, 192, 192)};

  int linkCursorId = 0;       // cursor over links of the markup view; 132 after start-up
  int checkMarkBitmapId = 0;  // check box pictures; 131 after start-up
  int fieldCursorId = 0;      // cursor over link boxes of field controls; start-up leaves it
  platform::ColorRef tabColor = platform::Rgb(192, 192, 192);  // a skinned sheet sets its colour

  // What start-up sets: the program colour for every family (the child dialog keeps its white
  // outer fill and button face; pages get no picture), the picture and the two numbers.
  void ApplyStartup(platform::ColorRef programColor, const std::string& picturePath, int linkCursor,
                    int checkMarkBitmap) {
    for (SkinFamily* f : {&dialog, &sheet, &page}) {
      f->familyColor = programColor;
      f->outerFillColor = programColor;
      f->buttonFace = programColor;
    }
    childDialog.familyColor = programColor;
    dialog.backgroundPicture = picturePath;
    childDialog.backgroundPicture = picturePath;
    sheet.backgroundPicture = picturePath;
    linkCursorId = linkCursor;
    checkMarkBitmapId = checkMarkBitmap;
  }
};

SkinSettings& GetSkinSettings();

}  // namespace ui
