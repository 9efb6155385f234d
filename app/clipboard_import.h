#pragma once
// The paste command of the main form window (32804): the recipient from the clipboard's text.

#include "form/entry.h"

class QWidget;

namespace app {

enum class PasteOutcome {
  kNoText,            // message 142; the entry is unchanged
  kAddressBlock,      // the caller shows the entry and recomposes
  kConsignment,       // the caller shows the entry and selects entry.formKind, which recomposes
  kInvalidFormat,     // "Format ungültig"; the entry is unchanged, like the window
  kRefusedCharacter,  // a character that cannot be printed, named to the user; the entry is unchanged
  kAmountBelowFee,    // a consignment whose amount is less than the fee taken off, named to the user;
                      // the entry is unchanged
};

// Reads the system clipboard and applies its text to the entry (PasteClipboardText); tells the
// user with a plain message box over `parent` when there is nothing to paste. Letters the code
// page lacks become their nearest letters, named in one message after the paste; a character of
// another script stops the paste with the character named. A pasted address starts with today's
// posting date.
PasteOutcome ApplyClipboardText(FormEntry& entry, QWidget* parent = nullptr);

// Whether the command is available: the clipboard offers text.
bool CanPasteFromClipboard();

}  // namespace app
