#pragma once
// Dialog templates as data: the controls of a dialog with their numbers, kinds, captions, styles
// and rectangles in dialog units, in template order (which is also the tab and z-order).
// Captions are code page 1252 bytes.

#include <string>
#include <vector>

namespace res {

enum class ControlKind {
  kEdit,
  kPushButton,
  kDefPushButton,
  kOwnerDrawButton,
  kCheckBox,
  kStaticText,
  kStaticFrame,
  kGroupBox,
  kComboBox,
  kListView,
  kUpDown,
};

// Style bits a control may carry beyond its kind.
namespace style {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kBorder = 0x1;
inline constexpr unsigned kAutoHScroll = 0x2;  // edit: scrolls instead of stopping at its width
inline constexpr unsigned kNumber = 0x4;       // edit: digits only
inline constexpr unsigned kReadOnly = 0x8;
inline constexpr unsigned kDisabled = 0x10;
inline constexpr unsigned kHidden = 0x20;
inline constexpr unsigned kVScroll = 0x40;
inline constexpr unsigned kNoTabStop = 0x80;
inline constexpr unsigned kReportView = 0x100;     // list view: rows and columns
inline constexpr unsigned kSingleSelect = 0x200;   // list view: one row at a time
inline constexpr unsigned kAlignRight = 0x400;     // up-down: sits at its buddy's right edge
inline constexpr unsigned kAutoBuddy = 0x800;      // up-down: the control before it is its buddy
inline constexpr unsigned kArrowKeys = 0x1000;     // up-down: arrow keys step it
inline constexpr unsigned kNoThousands = 0x2000;   // up-down: no thousands separator
inline constexpr unsigned kDropDownList = 0x4000;  // combo box: choice only, no typing
}  // namespace style

struct ControlTemplate {
  int id = 0;
  ControlKind kind = ControlKind::kStaticText;
  std::string caption;
  unsigned styles = style::kNone;
  // Rectangle in dialog units.
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  // Client size in dialog units.
  int cx = 0;
  int cy = 0;
  std::string fontFace = "MS Shell Dlg";
  int fontPoints = 8;
  // A child dialog lives inside another window (a view) instead of being a window of its own.
  bool child = false;
  std::vector<ControlTemplate> controls;
};

// The template with that number, or null when there is none.
const DialogTemplate* FindDialogTemplate(int id);
// Adds a template (or replaces the one with its number) for dialogs made at run time, and tests.
void RegisterDialogTemplate(DialogTemplate dialogTemplate);

}  // namespace res
