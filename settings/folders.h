#pragma once
// The program folder (the current directory at the first request, with a separator appended) and
// the data folder "daten/" below it, from which every file path of the program is formed. The
// separator added is the system's own ('/', on Windows '\\').

#include <string>
#include <string_view>

// Computed once per run; later changes of the current directory have no effect.
const std::string& GetProgramFolder();
// Program folder + "daten/" + name.
std::string GetDataFilePath(std::string_view fileName);
// Program folder + name (pictures, manual).
std::string GetProgramFilePath(std::string_view fileName);

namespace settings {
// Appends the separator unless the text already ends in "/" or "\" (an empty text becomes one).
std::string WithTrailingSeparator(std::string folder);
// Replaces the remembered program folder; for tests and tools that work on a given folder.
void SetProgramFolder(std::string folder);
}  // namespace settings
