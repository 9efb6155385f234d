#pragma once
// The entry file named on the command line ("/import:"): text lines key=value.

#include <cstddef>
#include <string>
#include <string_view>

#include "form/entry.h"
#include "settings/regular_file.h"
#include "text/nearest_letter.h"

// Applies the lines of a file's content to `entry`: keys "name", "name2", "strasse", "stadt",
// "verwendung", "verwendung2" (values as they stand) and "betrag" (whole cents), keys without
// regard to case, the last line of a key wins, other keys are ignored. A value ends before the
// next "=". Lines end at "\n", with a "\r" before it removed; a NUL byte ends a line's text.
// Sets `imported`; country, date and form kind stay as they are.
void ApplyEntryText(std::string_view content, FormEntry& entry);

inline constexpr size_t kMaxEntryFileBytes = 1024 * 1024;

// What reading an entry file found.
struct EntryFileRead {
  settings::ReadStatus status = settings::ReadStatus::kFailed;
  // Read, but its text cannot be taken: a German sentence (UTF-8) naming the line and what is
  // wrong (mixed or unknown encoding, a character that cannot be printed).
  std::string problem;
  // Letters the code page lacks, printed as their nearest letters.
  text::LetterReplacements replaced;
};

// Reads the file and applies it. The file is decided as the order lists are: UTF-8 with a
// byte-order mark, else UTF-8 when every line beyond ASCII is UTF-8, else code page 1252; a UTF-8
// letter the code page lacks becomes its nearest letter. Returns false, and changes nothing,
// when it is not a regular file of at most kMaxEntryFileBytes, cannot be read, or its text cannot
// be taken (a value longer than its field's limit in kEntryTextFields included); `read` tells
// which.
bool ReadEntryFile(const std::string& path, FormEntry& entry, EntryFileRead& read);
// The same for callers that only tell the reading failures apart.
bool ImportEntryFile(const std::string& path, FormEntry& entry, settings::ReadStatus* status = nullptr);
