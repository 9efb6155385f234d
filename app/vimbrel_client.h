#pragma once
// The program's side of the Vimbrel library: loaded once at start from the executable's folder,
// each function looked up at every call.

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace app {

inline constexpr unsigned kProgramColour = 0xC0F0FF;  // red 255, green 240, blue 192
inline constexpr int kVersionStringId = 101;

// Loads the library unless loaded and keeps colour and picture for every box. False when the
// library cannot be loaded.
bool InitVimbrel(unsigned colour, const std::string& picture, int versionStringId);
bool IsVimbrelLoaded();
void ExitVimbrel();

// A markup message box; the button number, 0 without the library, 2 without the function.
int MarkupMessageBox(std::string_view markup, unsigned type);
// The same with the text of string `stringId` (an empty text when there is none).
int MarkupMessageBoxId(int stringId, unsigned type);
// The about box with program name, version and bitmap 138; skipped without the function.
void ShowAboutBox(QWidget* owner);

// Tests load the library from another folder ("/" at the end); an empty folder brings back the
// executable's. Takes effect at the next InitVimbrel after ExitVimbrel.
void SetVimbrelFolderForTesting(std::string folder);

// Tests answer the boxes instead of a person: the hook gets text and type and returns the button.
// While a hook is set the library is not called.
using MarkupMessageBoxHook = std::function<int(std::string_view markup, unsigned type)>;
void SetMarkupMessageBoxHookForTesting(MarkupMessageBoxHook hook);

}  // namespace app
