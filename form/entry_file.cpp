/*
 * Turns an entry file into the texts of a FormEntry. ReadEntryFile reads a regular file of bounded
 * size, ToCp1252Content settles its encoding and converts UTF-8 to code page 1252 line by line,
 * ApplyEntryText splits the result into lines, and ApplyLine sets one field per key=value line.
 * All of this works on a copy, and the caller's entry is replaced only after every text keeps its
 * limit from kEntryTextFields, so a failure leaves it untouched.
 */
#include "form/entry_file.h"

#include <sstream>
#include <utility>

#include "text/cconv.h"
#include "text/cp1252.h"
#include "text/split_text.h"
#include "text/utf8_detect.h"

namespace {

void ApplyLine(std::string_view line, FormEntry& entry) {
  // The program always read lines as C strings, so nothing after a NUL byte counts.
  line = line.substr(0, line.find('\0'));
  // Removes at most one trailing "\r", so a file saved with CRLF line ends gives the same values
  // as one with LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const CSplitText parts(line, '=');
  // GetPart(1) is only the text between the first and second "=", so "name=A=B" sets name to "A".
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
    // The number is taken as whole cents, so "betrag=1250" stores 1250.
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
    // Moving past the "\n" means content that ends in "\n" stops without applying an extra empty
    // line. Empty content applies no line but still sets imported below.
    pos = end + 1;
  }
  entry.imported = true;
}

namespace {

std::string LineText(int64_t line) { return "Zeile " + std::to_string(line); }

// The content as code page 1252, or a problem (UTF-8).
bool ToCp1252Content(const std::string& content, std::string& out, EntryFileRead& read) {
  std::istringstream in(content);
  const text::FileEncoding encoding = text::DetectFileEncoding(in);
  using Enc = text::FileEncoding::Kind;
  switch (encoding.kind) {
    case Enc::kCp1252:
      out = content;
      return true;
    case Enc::kUtf8:
      break;
    case Enc::kBadUtf8:
      read.problem =
          LineText(encoding.line) + " ist kein gültiges UTF-8, obwohl die Datei mit der UTF-8-Kennung (BOM) beginnt.";
      return false;
    case Enc::kMixed:
      read.problem = LineText(encoding.line) + " ist in " + (encoding.firstIsUtf8 ? "Codepage 1252 (ANSI)" : "UTF-8") +
                     " geschrieben, " + LineText(encoding.firstLine) + " aber in " +
                     (encoding.firstIsUtf8 ? "UTF-8" : "Codepage 1252 (ANSI)") +
                     ". Bitte die ganze Datei in einer Kodierung speichern.";
      return false;
    case Enc::kUtf16:
    case Enc::kUtf32:
      read.problem = std::string("Die Datei ist in ") + (encoding.kind == Enc::kUtf16 ? "UTF-16" : "UTF-32") +
                     " gespeichert. Bitte als UTF-8 oder Codepage 1252 (ANSI) speichern.";
      return false;
  }
  // Line by line, so that a refused character is named with its line.
  const std::string_view utf8 = std::string_view(content).substr(encoding.bom ? 3 : 0);
  out.clear();
  std::string line;
  int64_t number = 1;
  // The loop runs while pos <= size so that a last line without a line feed is converted too. A
  // line feed is appended only where one stood, so "a\n" gives "a\n" and "a\nb" gives "a\nb".
  for (size_t pos = 0; pos <= utf8.size(); ++number) {
    size_t end = utf8.find('\n', pos);
    if (end == std::string_view::npos) end = utf8.size();
    char32_t refused = 0;
    // read.replaced gathers the nearest-letter substitutions of all lines; the first refused
    // character stops the whole read.
    if (!text::ConvertToCp1252(utf8.substr(pos, end - pos), line, &read.replaced, refused)) {
      read.problem = LineText(number) + ": " + text::RefusalMessage(refused);
      return false;
    }
    out += line;
    if (end < utf8.size()) out += '\n';
    pos = end + 1;
  }
  return true;
}

}  // namespace

bool ReadEntryFile(const std::string& path, FormEntry& entry, EntryFileRead& read) {
  read = EntryFileRead{};
  std::string content;
  // Only a regular file of a sane size: a FIFO or /dev/zero would hang or eat memory.
  read.status = settings::ReadRegularFile(path, kMaxEntryFileBytes, content);
  if (read.status != settings::ReadStatus::kRead) return false;
  std::string cp1252;
  if (!ToCp1252Content(content, cp1252, read)) return false;
  // Applied to a copy, so a limit failure below leaves the caller's entry as it was.
  FormEntry applied = entry;
  ApplyEntryText(cp1252, applied);
  // The limits of the window's edits and order lists: a longer text would be cut when stored.
  for (const EntryTextField& field : kEntryTextFields) {
    const size_t length = (applied.*field.member).size();
    if (field.maxChars > 0 && length > static_cast<size_t>(field.maxChars)) {
      read.problem = "Der Wert von „" + std::string(field.key) + "“ hat " + std::to_string(length) +
                     " Zeichen; höchstens " + std::to_string(field.maxChars) +
                     " passen, so viele, wie das Feld im Programmfenster und die gespeicherte Adresse fassen.";
      return false;
    }
  }
  entry = std::move(applied);
  return true;
}

bool ImportEntryFile(const std::string& path, FormEntry& entry, settings::ReadStatus* status) {
  EntryFileRead read;
  const bool ok = ReadEntryFile(path, entry, read);
  // status is optional; the problem text and the replacements are not passed on.
  if (status) *status = read.status;
  return ok;
}
