#include "form/entry_file.h"

#include <utility>

#include "text/cconv.h"
#include "text/cp1252.h"
#include "text/split_text.h"

namespace {

void ApplyLine(std::string_view line, FormEntry& entry) {
  // The program always read lines as C strings, so nothing after a NUL byte counts.
  line = line.substr(0, line.find('\0'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const CSplitText parts(line, '=');
  const std::string key = parts.GetPart(0);
  std::string value = parts.GetPart(1);
  if (text::EqualsNoCase(key, "name")) {
    entry.name = std::move(value);
  } else if (text::EqualsNoCase(key, "name2")) {
    entry.name2 = std::move(value);
  } else if (text::EqualsNoCase(key, "strasse")) {
    entry.strasse = std::move(value);
  } else if (text::EqualsNoCase(key, "stadt")) {
    entry.stadt = std::move(value);
  } else if (text::EqualsNoCase(key, "verwendung")) {
    entry.verwendung = std::move(value);
  } else if (text::EqualsNoCase(key, "verwendung2")) {
    entry.verwendung2 = std::move(value);
  } else if (text::EqualsNoCase(key, "betrag")) {
    entry.betrag = text::Atol(value);
  }
}

}  // namespace

void ApplyEntryText(std::string_view content, FormEntry& entry) {
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    ApplyLine(content.substr(pos, end - pos), entry);
    pos = end + 1;
  }
  entry.imported = true;
}

bool ImportEntryFile(const std::string& path, FormEntry& entry, settings::ReadStatus* status) {
  std::string content;
  // Only a regular file of a sane size: a FIFO or /dev/zero would hang or eat memory.
  const settings::ReadStatus read = settings::ReadRegularFile(path, kMaxEntryFileBytes, content);
  if (status) *status = read;
  if (read != settings::ReadStatus::kRead) return false;
  ApplyEntryText(content, entry);
  return true;
}
