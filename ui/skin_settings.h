#pragma once
// The process-wide look of the skinned windows: colours, pictures and resource numbers.
// Set once at start-up, read by every skinned window and control on the UI thread.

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
                    platform::Rgb(0, 64, 164), platform::Rgb(255, 255, 255),
                    platform::Rgb(255, 255, 255)};
  SkinFamily childDialog{platform::Rgb(255, 255, 255), platform::Rgb(255, 255, 255), {},
                         platform::Rgb(0, 64, 164), platform::Rgb(255, 255, 255),
                         platform::Rgb(255, 255, 255)};
  // The sheet has no headings or buttons of its own; only its colours and picture are used.
  SkinFamily sheet{platform::Rgb(211, 217, 230), platform::Rgb(211, 217, 230), {},
                   platform::Rgb(0, 64, 164), platform::Rgb(255, 255, 255),
                   platform::Rgb(211, 217, 230)};
  SkinFamily page{platform::Rgb(192, 192, 192), platform::Rgb(192, 192, 192), {},
                  platform::Rgb(0, 64, 164), platform::Rgb(255, 255, 255),
                  platform::Rgb(192, 192, 192)};

  int linkCursor = 0;       // cursor resource of markup links
  int checkMarkBitmap = 0;  // bitmap resource of the check box images
  int fieldCursor = 0;      // cursor resource over link boxes of field controls
  platform::ColorRef tabColor = platform::Rgb(192, 192, 192);

  // What start-up sets: the program colour for every family (the child dialog keeps its white
  // outer fill and button face; pages get no picture), the picture and the two numbers.
  void ApplyStartup(platform::ColorRef programColor, const std::string& picturePath,
                    int linkCursorId, int checkMarkBitmapId) {
    for (SkinFamily* f : {&dialog, &sheet, &page}) {
      f->familyColor = programColor;
      f->outerFillColor = programColor;
      f->buttonFace = programColor;
    }
    childDialog.familyColor = programColor;
    dialog.backgroundPicture = picturePath;
    childDialog.backgroundPicture = picturePath;
    sheet.backgroundPicture = picturePath;
    linkCursor = linkCursorId;
    checkMarkBitmap = checkMarkBitmapId;
  }
};

// The one instance of the process.
inline SkinSettings& Skin() {
  static SkinSettings settings;
  return settings;
}

}  // namespace ui
