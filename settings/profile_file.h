#pragma once
// Reader and writer of the initialization-file format ("[section]" lines, "key=value" lines):
// names match without regard to case, blanks around keys and values are ignored, and a write
// changes only the one line it must, keeping every other byte (comments, CRLF line ends).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace settings {

// The value of the first matching key in the first matching section; nullopt when either is missing.
std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section, std::string_view key);

// The content with the key set: replaced in place, else added at the end of the section, else a
// new section is appended. New lines use the line end the content already uses (CRLF for an
// empty content). A value is cut at a NUL byte, and line breaks in it become blanks, so a value
// can never add lines of its own.
std::string SetProfileValue(std::string_view content, std::string_view section, std::string_view key,
                            std::string_view value);

// The names of the sections, in file order, each once (the first spelling).
std::vector<std::string> ProfileSectionNames(std::string_view content);
// Every key line of the first matching section, in file order, keys and values trimmed.
std::vector<std::pair<std::string, std::string>> ProfileSectionKeys(std::string_view content, std::string_view section);
// The content with the first matching section (header and lines up to the next section) replaced
// by one holding `keys`, or a new section appended; every other line stays byte for byte. Values
// are cleaned as SetProfileValue cleans them.
std::string ReplaceProfileSection(std::string_view content, std::string_view section,
                                  const std::vector<std::pair<std::string, std::string>>& keys);

// Whole-file helpers. A missing file, or anything but a regular file of at most
// kMaxProfileFileBytes, reads as empty and false.
inline constexpr size_t kMaxProfileFileBytes = 16 * 1024 * 1024;
bool ReadWholeFile(const std::string& path, std::string& content);
// Writes one of the program's own files whole (settings/output_file.h: a temporary beside it,
// synced and renamed over), so a crash or a full disk never leaves half a file behind. On failure
// `error` (when given) gets the errno of the step that failed and the target is untouched.
bool WriteWholeFileAtomic(const std::string& path, std::string_view content, int* error = nullptr);

}  // namespace settings
