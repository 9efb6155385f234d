#pragma once
// Recipient texts from clipboard text: an ordinary address block copied from another program, or
// a whole consignment in the eight-line format that begins with "[travenko_insert]".

#include <string_view>

#include "form/entry.h"

enum class ClipboardPaste {
  kAddressBlock,   // name to country from the lines; purpose lines, date and amount emptied
  kConsignment,    // recipient, purpose lines, amount and form kind from the eight lines
  kInvalidFormat,  // marker line but not eight lines: the entry is left as it was
};

inline constexpr std::string_view kConsignmentMarker = "[travenko_insert]";
// Taken off the amount of a consignment for Germany, whatever fee the settings hold.
inline constexpr Cents kConsignmentGermanFee = 200;

// Applies non-empty clipboard text to the entry. Lines end at line feeds (carriage returns are
// dropped); a final line feed adds an empty line. Lines are taken as they stand. On success
// every recipient text, both purpose lines and the date are replaced (empty where the text has
// nothing) and the amount is 0 unless the consignment gives one; loadedNumber and imported stay.
// The form kind changes only for a consignment: the letter form for "Deutschland" (in any letter
// case), else the form for abroad.
ClipboardPaste PasteClipboardText(std::string_view text, FormEntry& entry);
