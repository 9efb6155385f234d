#pragma once
// The platform's dialog to pick a file to open.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace platform {

// `caption` and `filter` ("Auftragslisten (*.csv)") are code page 1252. The path chosen, in the
// bytes of the file system; nothing when the user cancelled. Modal over `parent`; it opens in
// OpenFileStartFolder().
std::optional<std::string> GetOpenFileName(QWidget* parent, std::string_view caption, std::string_view filter);
// The folder of the file chosen last in this run (bytes of the file system); empty before the
// first choice, when the dialog opens in the current folder.
std::string OpenFileStartFolder();

// The platform's dialog to name a file to write; it asks before a file is replaced. As above.
std::optional<std::string> GetSaveFileName(QWidget* parent, std::string_view caption, std::string_view filter);

// Tests choose instead of a person: the hook gets caption and filter and returns the answer
// (for both dialogs).
using OpenFileNameHook = std::function<std::optional<std::string>(std::string_view caption, std::string_view filter)>;
void SetOpenFileNameHookForTesting(OpenFileNameHook hook);

}  // namespace platform
