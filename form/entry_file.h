#pragma once
// The entry file named on the command line ("/import:"): text lines key=value.

#include <cstddef>
#include <string>
#include <string_view>

#include "form/entry.h"
#include "settings/regular_file.h"

// Applies the lines of a file's content to `entry`: keys "name", "name2", "strasse", "stadt",
// "verwendung", "verwendung2" (values as they stand) and "betrag" (whole cents), keys without
// regard to case, the last line of a key wins, other keys are ignored. A value ends before the
// next "=". Lines end at "\n", with a "\r" before it removed; a NUL byte ends a line's text.
// Sets `imported`; country, date and form kind stay as they are.
void ApplyEntryText(std::string_view content, FormEntry& entry);

inline constexpr size_t kMaxEntryFileBytes = 1024 * 1024;

// Reads the file and applies it. Returns false, and changes nothing, when it is not a regular
// file of at most kMaxEntryFileBytes or cannot be read; `status` tells which.
bool ImportEntryFile(const std::string& path, FormEntry& entry, settings::ReadStatus* status = nullptr);
