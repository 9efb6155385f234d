/*
 * Reads and edits initialization-file text in memory, line by line, without building a tree.
 * LineAt splits the text into lines, and SectionName and ParseKeyLine sort each line into header,
 * key or other. Locate walks the text once to find the first matching section, the key in it and
 * the point after its last non-blank line. The editing functions then splice new text at those
 * offsets, so every other byte survives. Each scan skips a leading UTF-8 byte-order mark, and the
 * whole-file helpers carry the text to and from disk.
 */
#include "settings/profile_file.h"

#include <cerrno>

#include "settings/output_file.h"
#include "settings/regular_file.h"
#include "text/char_class.h"
#include "text/cp1252.h"

namespace settings {
namespace {

using text::TrimBlanks;

// One line of the content: [begin, end) without its line end, `next` where the following line starts.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

// Example: for "a\r\nb" at 0, end is 1 (the '\r' dropped) and next is 3; a last line without '\n'
// ends at content.size(), which stops the callers' loops.
Line LineAt(std::string_view content, size_t pos) {
  Line l;
  l.begin = pos;
  const size_t nl = content.find('\n', pos);
  l.next = nl == std::string_view::npos ? content.size() : nl + 1;
  l.end = nl == std::string_view::npos ? content.size() : nl;
  if (l.end > l.begin && content[l.end - 1] == '\r') --l.end;
  return l;
}

// The section name of a header line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  const size_t close = line.find(']');
  // A header without its ']' still counts, so "[Name" gives "Name"; text after the ']' is ignored.
  if (close != std::string_view::npos) line = line.substr(0, close);
  return TrimBlanks(line);
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c".
  return KeyLine{TrimBlanks(t.substr(0, eq)), TrimBlanks(t.substr(eq + 1))};
}

struct Location {
  bool sectionFound = false;
  bool keyFound = false;
  Line keyLine;         // when keyFound
  size_t insertAt = 0;  // where a new key of the section goes (after its last non-blank line)
};

Location Locate(std::string_view content, std::string_view section, std::string_view key) {
  Location loc;
  bool inSection = false;
  // Many editors save a UTF-8 byte-order mark; it must not hide the first section header.
  const size_t start = content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (size_t pos = start; pos < content.size();) {
    const Line l = LineAt(content, pos);
    const std::string_view line = content.substr(l.begin, l.end - l.begin);
    if (const auto name = SectionName(line)) {
      // A later section of the same name is never searched, so its keys are neither found nor
      // changed.
      if (inSection) break;  // the first matching section ends here
      inSection = text::EqualsNoCase(*name, section);
      if (inSection) {
        loc.sectionFound = true;
        loc.insertAt = l.next;
      }
    } else if (inSection) {
      // Comment lines count as non-blank, but trailing blank lines do not, so an added key goes
      // above the gap before the next header.
      if (!TrimBlanks(line).empty()) loc.insertAt = l.next;
      if (const auto kl = ParseKeyLine(line); kl && text::EqualsNoCase(kl->key, key)) {
        loc.keyFound = true;
        loc.keyLine = l;
        return loc;
      }
    }
    pos = l.next;
  }
  return loc;
}

// Only the first line decides: if it ends in CRLF, every added line gets CRLF; text with no '\n'
// at all also gets CRLF.
std::string LineEndOf(std::string_view content) {
  const size_t nl = content.find('\n');
  if (nl == std::string_view::npos) return "\r\n";
  return (nl > 0 && content[nl - 1] == '\r') ? "\r\n" : "\n";
}

std::string CleanValue(std::string_view value) {
  std::string v(value.substr(0, value.find('\0')));
  for (char& c : v) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return v;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view content, std::string_view section, std::string_view key) {
  const Location loc = Locate(content, section, key);
  if (!loc.keyFound) return std::nullopt;
  const auto kl = ParseKeyLine(content.substr(loc.keyLine.begin, loc.keyLine.end - loc.keyLine.begin));
  // The reading API hands back a C string: a NUL byte ends the value.
  const std::string_view v = kl->value;
  return std::string(v.substr(0, v.find('\0')));
}

std::string SetProfileValue(std::string_view content, std::string_view section, std::string_view key,
                            std::string_view value) {
  const std::string eol = LineEndOf(content);
  const std::string clean = CleanValue(value);
  const Location loc = Locate(content, section, key);
  std::string out;
  out.reserve(content.size() + key.size() + clean.size() + section.size() + 8);
  if (loc.keyFound) {
    const std::string_view line = content.substr(loc.keyLine.begin, loc.keyLine.end - loc.keyLine.begin);
    const auto kl = ParseKeyLine(line);
    // The line is rebuilt as key=value with no blanks: indentation and blanks around '=' are
    // dropped, while the line end and everything after it are kept. Example: "  Name = a\r\n"
    // becomes "Name=b\r\n".
    out.append(content.substr(0, loc.keyLine.begin));
    out.append(kl->key);  // the key keeps its spelling in the file
    out += '=';
    out += clean;
    out.append(content.substr(loc.keyLine.end));
    return out;
  }
  if (loc.sectionFound) {
    out.append(content.substr(0, loc.insertAt));
    // The last line of the section may be the file's last line without a line end.
    if (!out.empty() && out.back() != '\n') out += eol;
    out.append(key);
    out += '=';
    out += clean;
    out += eol;
    out.append(content.substr(loc.insertAt));
    return out;
  }
  // With no such section, the new one goes at the very end, after a line end is added to a last
  // line that lacks one.
  out.append(content);
  if (!out.empty() && out.back() != '\n') out += eol;
  out += '[';
  out.append(section);
  out += ']';
  out += eol;
  out.append(key);
  out += '=';
  out += clean;
  out += eol;
  return out;
}

std::vector<std::string> ProfileSectionNames(std::string_view content) {
  std::vector<std::string> names;
  const size_t start = content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (size_t pos = start; pos < content.size();) {
    const Line l = LineAt(content, pos);
    if (const auto name = SectionName(content.substr(l.begin, l.end - l.begin))) {
      bool known = false;
      // Names compare without regard to case, so "[Main]" followed by "[MAIN]" lists only "Main".
      for (const std::string& n : names) known = known || text::EqualsNoCase(n, *name);
      if (!known) names.emplace_back(*name);
    }
    pos = l.next;
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> ProfileSectionKeys(std::string_view content,
                                                                    std::string_view section) {
  std::vector<std::pair<std::string, std::string>> keys;
  bool inSection = false;
  const size_t start = content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (size_t pos = start; pos < content.size();) {
    const Line l = LineAt(content, pos);
    const std::string_view line = content.substr(l.begin, l.end - l.begin);
    if (const auto name = SectionName(line)) {
      if (inSection) break;
      inSection = text::EqualsNoCase(*name, section);
    } else if (inSection) {
      if (const auto kl = ParseKeyLine(line)) {
        const std::string_view v = kl->value;
        keys.emplace_back(std::string(kl->key), std::string(v.substr(0, v.find('\0'))));
      }
    }
    pos = l.next;
  }
  return keys;
}

std::string ReplaceProfileSection(std::string_view content, std::string_view section,
                                  const std::vector<std::pair<std::string, std::string>>& keys) {
  const std::string eol = LineEndOf(content);
  std::string lines = "[" + std::string(section) + "]" + eol;
  for (const auto& [key, value] : keys) lines += key + "=" + CleanValue(value) + eol;
  // Where the section starts and where the next one does.
  size_t begin = std::string_view::npos, end = content.size();
  const size_t start = content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (size_t pos = start; pos < content.size();) {
    const Line l = LineAt(content, pos);
    if (const auto name = SectionName(content.substr(l.begin, l.end - l.begin))) {
      // The first header after the matching one ends the range, whatever its name; end stays
      // content.size() when the section runs to the end of the text.
      if (begin != std::string_view::npos) {
        end = l.begin;
        break;
      }
      if (text::EqualsNoCase(*name, section)) begin = l.begin;
    }
    pos = l.next;
  }
  std::string out;
  if (begin == std::string_view::npos) {
    out.append(content);
    if (!out.empty() && out.back() != '\n') out += eol;
    return out + lines;
  }
  // Everything from the old header up to the next one is replaced, blank lines and comments
  // included; the new header uses the given spelling of the name, and a repeated section further
  // down stays unchanged.
  out.append(content.substr(0, begin));
  out += lines;
  out.append(content.substr(end));
  return out;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  return ReadRegularFile(path, kMaxProfileFileBytes, content) == ReadStatus::kRead;
}

bool WriteWholeFileAtomic(const std::string& path, std::string_view content, int* error) {
  OutputFile file;
  // CreateDataFile, because these files live in the data folder, where Create refuses with
  // kProgramFile.
  OutputStatus status = file.CreateDataFile(path);
  if (status == OutputStatus::kOk) {
    // Write's result needs no check here: a failed write stays in the file's error, and Commit
    // then reports kWriteFailed and removes the temporary.
    file.Write(content.data(), content.size());
    status = file.Commit();
  }
  if (status == OutputStatus::kOk) return true;
  // A failing step that left no error number still yields a nonzero error, EIO.
  if (error) *error = file.Error() != 0 ? file.Error() : EIO;
  return false;
}

}  // namespace settings
