#pragma once
// The program's string table, looked up by resource number. Texts are code page 1252.

#include <optional>
#include <string>

namespace res {

// The message shown when the Vimbrel library cannot be loaded at start.
inline constexpr int kIdsMissingLibrary = 150;

// Nothing when the program has no string of that number.
std::optional<std::string> LoadString(int id);

}  // namespace res
