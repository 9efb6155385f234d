#pragma once
// The platform's dialogs to pick a file to open or to name one to write.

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

// The same to name a file to write, starting with `suggested` (a name, or a path) in the folder
// of the last choice; the dialog asks before an existing file is replaced.
std::optional<std::string> GetSaveFileName(QWidget* parent, std::string_view caption, std::string_view filter,
                                           std::string_view suggested);

// Tests choose instead of a person: the hook gets caption and filter and returns the answer.
using OpenFileNameHook = std::function<std::optional<std::string>(std::string_view caption, std::string_view filter)>;
void SetOpenFileNameHookForTesting(OpenFileNameHook hook);
void SetSaveFileNameHookForTesting(OpenFileNameHook hook);

}  // namespace platform
