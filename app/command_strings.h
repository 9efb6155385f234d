#pragma once
// The parts of a command's string resource: the status-bar prompt before the line feed, the
// short text after it (tooltip and toolbar label). Texts are code page 1252.

#include <optional>
#include <string>

namespace app {

inline constexpr int kIdleTextId = 57345;  // "Bereit"

// The prompt shown in the status bar while the command is hovered; empty without a string.
std::string CommandPrompt(int command);
// The tooltip: the text after the first line feed; empty when there is none.
std::string CommandShortText(int command);
// The label under a toolbar picture: the text after the first line feed unless the line feed is
// the first character, else the whole string; "NO TEXT" when the command has no string.
std::string ToolbarLabel(int command);

}  // namespace app
