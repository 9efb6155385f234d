/*
 * Copies a UTF-8 message for a terminal and replaces with hex escapes every byte that could act as
 * a control: ASCII bytes that IsControl flags, bytes outside a valid sequence, and the two-byte C1
 * controls. SequenceLength decides what counts as a valid sequence.
 */
#include "text/terminal_text.h"

#include "text/char_class.h"

namespace text {
namespace {

// The length of the valid UTF-8 sequence at the start of `s` (no overlong form, no surrogate,
// nothing beyond U+10FFFF), or 0.
size_t SequenceLength(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  char32_t code = 0, minimum = 0;
  // Lead bytes C0, C1 and F5 to FF can only start overlong or too-large sequences, so they fall to
  // the final else with continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 80 decodes to 0, which is below 0x800.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string TerminalSafe(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const auto hex = [&out](std::string_view bytes) { out += ShowBytesAsHex(bytes, [](unsigned char) { return true; }); };
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (IsControl(c))
        hex(utf8.substr(i, 1));
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t length = SequenceLength(utf8.substr(i));
    // An invalid byte is escaped alone and the scan resumes at the next byte, so a valid sequence
    // right after it is kept.
    if (length == 0) {
      hex(utf8.substr(i, 1));
      ++i;
      continue;
    }
    // U+0080 to U+009F: C2 80 to C2 9F.
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c1)
      hex(utf8.substr(i, 2));
    else
      out.append(utf8.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace text
