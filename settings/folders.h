#pragma once
// The program folder (the current directory at the first request, with "/" appended) and the
// data folder "daten/" below it, from which every file path of the program is formed.

#include <string>
#include <string_view>

// Computed once per run; later changes of the current directory have no effect.
const std::string& GetProgramFolder();
// Program folder + "daten/" + name.
std::string GetDataFilePath(std::string_view fileName);
// Program folder + name (pictures, manual).
std::string GetProgramFilePath(std::string_view fileName);

namespace settings {
// Appends "/" unless the text already ends in "/" or "\" (an empty text becomes "/").
std::string WithTrailingSeparator(std::string folder);
// Replaces the remembered program folder; for tests and tools that work on a given folder.
void SetProgramFolder(std::string folder);
}  // namespace settings
