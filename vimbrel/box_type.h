#pragma once
// What the classic message-box type flags ask for: the buttons with their German captions, the
// default button, the answer of Escape and the icon.

#include <string>
#include <vector>

namespace vimbrel {

// Button numbers, as the program expects them back.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;

enum class BoxIcon { kNone, kStop, kQuestion, kExclamation, kInformation };

struct BoxButton {
  int id;
  std::string caption;  // UTF-8, "&" marks the mnemonic
};

struct BoxType {
  std::vector<BoxButton> buttons;  // left to right
  int defaultIndex = 0;            // into buttons
  int escapeId = kIdOk;            // the answer of Escape and of the window's close box
  BoxIcon icon = BoxIcon::kNone;
};

// Low nibble: the button set; 0x10..0x40: the icon; 0x100 and 0x200: the second or third
// button is the default (the first when there is no such button).
BoxType DecodeBoxType(unsigned type);

}  // namespace vimbrel
