#pragma once
// Text in code page 1252: the 8-bit encoding of every file and model string of the program.
// Case mapping covers every letter of the code page (umlauts, accented letters, Š Œ Ž Ÿ),
// independent of the machine's locale.

#include <string>
#include <string_view>

namespace text {

char ToLower(char c);
char ToUpper(char c);
std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
void LowerInPlace(std::string& s);
void UpperInPlace(std::string& s);

// Byte-wise comparison, bytes as unsigned values (so umlauts sort after Z). Returns <0, 0, >0.
int Compare(std::string_view a, std::string_view b);
// Comparison after lower-casing both sides in the code page. Returns <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Code page 1252 to UTF-8. Every byte has a mapping (the five unused bytes map to the C1 controls
// of the same value), so the conversion never loses anything.
std::string ToUtf8(std::string_view cp1252);

// UTF-8 to code page 1252. Returns false, and leaves `out` unspecified, when the text holds a
// character the code page cannot hold or is not valid UTF-8.
bool FromUtf8(std::string_view utf8, std::string& out);
// The first character of valid UTF-8 text that the code page cannot hold; 0 when there is none
// or the text is not valid UTF-8.
char32_t FirstUnrepresentable(std::string_view utf8);
// The same, replacing each character that cannot be held (or each invalid byte) with `replacement`.
std::string FromUtf8Lossy(std::string_view utf8, char replacement = '?');

// One code point of UTF-8 at `i` (advanced past it); false for an invalid or overlong sequence.
bool DecodeUtf8(std::string_view utf8, size_t& i, char32_t& codePoint);
// The UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Whether the code point has a byte in code page 1252.
bool IsRepresentable(char32_t codePoint);
// The byte for a code point; only meaningful when IsRepresentable.
char FromCodePoint(char32_t codePoint);
char32_t ToCodePoint(char c);

}  // namespace text
