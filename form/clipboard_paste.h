#pragma once
// Recipient texts from clipboard text: an ordinary address block copied from another program, or
// a whole consignment in the eight-line format that begins with "[travenko_insert]".

#include <string>
#include <string_view>

#include "form/entry.h"

enum class ClipboardPaste {
  kAddressBlock,    // name to country from the lines; purpose lines, date and amount emptied
  kConsignment,     // recipient, purpose lines, amount and form kind from the eight lines
  kInvalidFormat,   // marker line but not a valid consignment: the entry is left as it was
  kAmountBelowFee,  // a consignment for Germany whose amount is less than the fee taken off it:
                    // the entry is left as it was
};

inline constexpr std::string_view kConsignmentMarker = "[travenko_insert]";
inline constexpr int kConsignmentLines = 8;
// Taken off the amount of a consignment for Germany, whatever fee the settings hold.
inline constexpr Cents kConsignmentGermanFee = 200;

// Applies non-empty clipboard text to the entry. Text copied from a mail or a web page carries
// stray line breaks and blanks, so lines end at LF, CRLF or CR alike, blanks and tabs around
// each line are dropped, and so are blank lines before and after the text. In an address block
// blank lines between lines are dropped too; in a consignment they stay, since an empty purpose
// line or country is a line of its own.
// On success every recipient text, both purpose lines and the date are replaced (empty where the
// text has nothing) and the amount is 0 unless the consignment gives one; loadedNumber and
// imported stay. The form kind changes only for a consignment: the letter form for "Deutschland"
// (in any letter case), else the form for abroad.
// kInvalidFormat and kAmountBelowFee leave the entry as it was and, with `problem` given, say
// which line is wrong or which amount and fee (code page 1252, German).
ClipboardPaste PasteClipboardText(std::string_view text, FormEntry& entry, std::string* problem = nullptr);
