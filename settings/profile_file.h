#pragma once
// Reader and writer of the initialization-file format ("[section]" lines, "key=value" lines):
// names match without regard to case, blanks around keys and values are ignored, and a write
// changes only the one line it must, keeping every other byte (comments, CRLF line ends).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The value of the first matching key in the first matching section; nullopt when either is missing.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section,
                                            std::string_view key);

// The content with the key set: replaced in place, else added at the end of the section, else a
// new section is appended. New lines use the line end the content already uses (CRLF for an
// empty content). A value is cut at a NUL byte, and line breaks in it become blanks, so a value
// can never add lines of its own.
std::string SetProfileValue(std::string_view content, std::string_view section, std::string_view key,
                            std::string_view value);

// Whole-file helpers. A missing file, or anything but a regular file of at most
// kMaxProfileFileBytes, reads as empty and false.
inline constexpr size_t kMaxProfileFileBytes = 16 * 1024 * 1024;
bool ReadWholeFile(const std::string& path, std::string& content);
// Writes one of the program's own files whole (settings/output_file.h: a temporary beside it,
// synced and renamed over), so a crash or a full disk never leaves half a file behind. On failure
// `error` (when given) gets the errno of the step that failed and the target is untouched.
bool WriteWholeFileAtomic(const std::string& path, std::string_view content, int* error = nullptr);

}  // namespace settings
