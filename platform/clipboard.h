#pragma once
// The system clipboard's text, in code page 1252 (characters the code page cannot hold become '?').

#include <string>
#include <string_view>

namespace platform {

// Whether the clipboard offers text now.
bool IsClipboardTextAvailable();
// The clipboard's text; empty when it holds none or cannot be read.
std::string GetClipboardText();
// The same as UTF-8, every character as it is, for callers that decide about the ones the code
// page cannot hold.
std::string GetClipboardTextUtf8();
void SetClipboardText(std::string_view cp1252);

}  // namespace platform
