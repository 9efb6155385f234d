/*
 * Decodes the three fields independently. The low nibble selects the button row and the Escape
 * answer, the next nibble the icon, and the third the default button. Unknown values fall back to
 * a lone OK, no icon and the first button as default.
 */
#include "vimbrel/box_type.h"

namespace vimbrel {

BoxType DecodeBoxType(unsigned type) {
  BoxType t;
  const BoxButton ok{kIdOk, "OK"}, cancel{kIdCancel, "Abbrechen"}, yes{kIdYes, "&Ja"}, no{kIdNo, "&Nein"};
  // Escape takes the answer that changes nothing: Abbrechen where there is one, else Nein.
  switch (type & 0xFu) {
    case 0x1:
      t.buttons = {ok, cancel};
      t.escapeId = kIdCancel;
      break;
    case 0x2:
      t.buttons = {{kIdAbort, "&Abbrechen"}, {kIdRetry, "&Wiederholen"}, {kIdIgnore, "&Ignorieren"}};
      t.escapeId = kIdAbort;
      break;
    case 0x3:
      t.buttons = {yes, no, cancel};
      t.escapeId = kIdCancel;
      break;
    case 0x4:
      t.buttons = {yes, no};
      t.escapeId = kIdNo;
      break;
    case 0x5:
      t.buttons = {{kIdRetry, "&Wiederholen"}, cancel};
      t.escapeId = kIdCancel;
      break;
    case 0x6:
      t.buttons = {cancel, {kIdTryAgain, "&Wiederholen"}, {kIdContinue, "&Weiter"}};
      t.escapeId = kIdCancel;
      break;
    // 0x0 and 0x7 to 0xF give a lone OK, and Escape answers OK through `BoxType`'s default.
    default:
      t.buttons = {ok};
      break;
  }
  switch (type & 0xF0u) {
    case 0x10:
      t.icon = BoxIcon::kStop;
      break;
    case 0x20:
      t.icon = BoxIcon::kQuestion;
      break;
    case 0x30:
      t.icon = BoxIcon::kExclamation;
      break;
    case 0x40:
      t.icon = BoxIcon::kInformation;
      break;
    default:
      break;
  }
  const unsigned wanted = (type & 0xF00u) == 0x100 ? 1 : (type & 0xF00u) == 0x200 ? 2 : 0;
  // An index past the row falls back to the first button: 0x104 makes "Nein" the default, but
  // 0x204 on the same two buttons makes it "Ja".
  t.defaultIndex = wanted < t.buttons.size() ? static_cast<int>(wanted) : 0;
  return t;
}

}  // namespace vimbrel
