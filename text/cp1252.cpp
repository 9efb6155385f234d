/*
 * Handles code page 1252 text with fixed tables instead of the C locale. Case tables built while
 * compiling drive the case functions and the case-blind comparisons. The high-byte table shared
 * with the literal header maps the bytes 0x80..0x9F to code points in both directions. One UTF-8
 * decoder serves the strict, the lossy and the scanning conversion back into the code page, and
 * every comparison treats bytes as unsigned values.
 */
#include "text/cp1252.h"

#include "text/cp1252_literal.h"

#include <array>

namespace text {
namespace {

constexpr const auto& kHigh = detail::kCp1252High;

// Both tables start as identity, so a byte with no partner (digits, punctuation, ß, ×, ÷) maps to
// itself; each pair call then sets both directions at once.
struct CaseTables {
  std::array<unsigned char, 256> lower{};
  std::array<unsigned char, 256> upper{};
  constexpr CaseTables() {
    for (int i = 0; i < 256; ++i) {
      lower[i] = static_cast<unsigned char>(i);
      upper[i] = static_cast<unsigned char>(i);
    }
    auto pair = [this](int up, int low) {
      lower[up] = static_cast<unsigned char>(low);
      upper[low] = static_cast<unsigned char>(up);
    };
    // ASCII letters differ by 32: 'A' (0x41) pairs with 'a' (0x61).
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    pair(0x8A, 0x9A);  // Š š
    pair(0x8C, 0x9C);  // Œ œ
    pair(0x8E, 0x9E);  // Ž ž
    pair(0x9F, 0xFF);  // Ÿ ÿ
    // The same distance of 32 holds here, e.g. Ä 0xC4 with ä 0xE4; stopping at 0xDE leaves ß
    // (0xDF) unpaired.
    for (int c = 0xC0; c <= 0xDE; ++c) {
      if (c != 0xD7) pair(c, c + 32);  // À..Þ except ×; ß has no upper-case form here
    }
  }
};
// constexpr, so the tables exist at compile time and need no initialisation before the first call.
constexpr CaseTables kCase;

unsigned char U(char c) { return static_cast<unsigned char>(c); }

}  // namespace

char ToLower(char c) { return static_cast<char>(kCase.lower[U(c)]); }
char ToUpper(char c) { return static_cast<char>(kCase.upper[U(c)]); }

void LowerInPlace(std::string& s) {
  for (char& c : s) c = ToLower(c);
}
void UpperInPlace(std::string& s) {
  for (char& c : s) c = ToUpper(c);
}
std::string Lower(std::string_view s) {
  std::string r(s);
  LowerInPlace(r);
  return r;
}
std::string Upper(std::string_view s) {
  std::string r(s);
  UpperInPlace(r);
  return r;
}

// Unsigned bytes put Ä (0xC4) after Z (0x5A); when one text is a prefix of the other, the shorter
// sorts first: "Ab" < "Abc".
int Compare(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (U(a[i]) != U(b[i])) return U(a[i]) < U(b[i]) ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Both sides are lowered through the same table, so "ÄPFEL" and "äpfel" compare equal.
int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = kCase.lower[U(a[i])];
    const unsigned char y = kCase.lower[U(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Texts of different length can never be equal, so the length test spares the scan.
bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

char32_t ToCodePoint(char c) {
  const unsigned char b = U(c);
  // Outside 0x80..0x9F the byte value is the code point; inside, the shared table gives it.
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

bool IsRepresentable(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return true;
  // A linear scan over the 32 table entries; the two ranges above need no lookup.
  for (char32_t h : kHigh) {
    if (h == cp) return true;
  }
  return false;
}

char FromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  }
  // '?' stands in for a code point the code page cannot hold; callers check IsRepresentable first.
  return '?';
}

// Every code point of the code page is below 0x10000, so each byte becomes at most three UTF-8
// bytes; the reserve guesses a quarter more.
std::string ToUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 4);
  for (char c : in) {
    const char32_t cp = ToCodePoint(c);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // Example: ü is 0xFC, giving 0xC0|3 = 0xC3 and 0x80|0x3C = 0xBC.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

namespace {

// Decodes one UTF-8 sequence at `i`; returns false for an invalid or overlong sequence.
bool DecodeOne(std::string_view s, size_t& i, char32_t& cp) {
  // The caller must ensure i < s.size(); the byte is read unchecked.
  const unsigned char b0 = U(s[i]);
  int len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end of the text is invalid.
  if (i + len > s.size()) return false;
  for (int k = 1; k < len; ++k) {
    const unsigned char b = U(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: C0 80 decodes to 0, below 0x80; surrogates and values beyond
  // 0x10FFFF are refused too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // i moves only on success; on failure it still points at the first byte of the sequence.
  i += len;
  return true;
}

}  // namespace

bool DecodeUtf8(std::string_view utf8, size_t& i, char32_t& codePoint) { return DecodeOne(utf8, i, codePoint); }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool FromUtf8(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    // A run of ASCII, most of any text, is the same bytes in both.
    size_t end = i;
    while (end < in.size() && U(in[end]) < 0x80) ++end;
    out.append(in, i, end - i);
    i = end;
    if (i == in.size()) break;
    char32_t cp = 0;
    // The first invalid or unrepresentable character ends the conversion, leaving a partial `out`.
    if (!DecodeOne(in, i, cp) || !IsRepresentable(cp)) return false;
    out += FromCodePoint(cp);
  }
  return true;
}

std::string FromUtf8Lossy(std::string_view in, char replacement) {
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    char32_t cp = 0;
    if (!DecodeOne(in, i, cp)) {
      // DecodeOne left i at the bad byte, so stepping one byte costs one replacement per invalid
      // byte: "A\xFFB" gives "A?B".
      ++i;
      out += replacement;
    } else {
      out += IsRepresentable(cp) ? FromCodePoint(cp) : replacement;
    }
  }
  return out;
}

char32_t FirstUnrepresentable(std::string_view in) {
  size_t i = 0;
  while (i < in.size()) {
    char32_t cp = 0;
    if (!DecodeOne(in, i, cp)) return 0;
    if (!IsRepresentable(cp)) return cp;
  }
  return 0;
}

}  // namespace text
