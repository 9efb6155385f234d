#pragma once
// Messages for a terminal. Names and texts in messages come from outside (arguments, file names,
// file contents): nothing of them may act on the terminal instead of being shown.

#include <string>
#include <string_view>

namespace text {

// The UTF-8 message with every byte that a terminal could take for a control shown as \xNN:
// C0 controls and DEL, the C1 controls U+0080 to U+009F (as their two bytes), and every byte that
// is not part of a valid UTF-8 sequence (a lone 0x9B is a control to a terminal of a single-byte
// code). Everything else, umlauts included, stays as it is.
std::string TerminalSafe(std::string_view utf8);

}  // namespace text
