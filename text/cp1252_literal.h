#pragma once
// German texts written in the source as readable UTF-8 and turned into code page 1252 bytes while
// compiling:  "Bitte geben Sie ein gültiges Datum ein."_cp  is a std::string_view of 1252 bytes.
// A character the code page cannot hold, or invalid UTF-8, stops the build.

#include <array>
#include <cstddef>
#include <string_view>

namespace text {
namespace detail {

// Unicode code points of the bytes 0x80..0x9F. The unused bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D
// map to the C1 control of the same value, as the system's own conversion does.
inline constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The literal as the compiler stores it (UTF-8), usable as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

consteval char Cp1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  }
  throw "character not in code page 1252";  // a compile error in a constant expression
}

template <std::size_t N>
struct Cp1252Text {
  std::array<char, N> bytes{};  // zero-terminated
  std::size_t size = 0;
};

template <std::size_t N>
consteval Cp1252Text<N> ToCp1252(const Utf8Literal<N>& in) {
  Cp1252Text<N> out;
  std::size_t i = 0;
  const std::size_t end = N - 1;  // the literal's terminating zero
  while (i < end) {
    const auto b0 = static_cast<unsigned char>(in.bytes[i]);
    char32_t cp = 0;
    std::size_t len = 0;
    if (b0 < 0x80) {
      cp = b0;
      len = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      len = 3;
    } else {
      throw "invalid UTF-8 or a character not in code page 1252";
    }
    if (i + len > end) throw "invalid UTF-8";
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(in.bytes[i + k]);
      if ((b & 0xC0) != 0x80) throw "invalid UTF-8";
      cp = (cp << 6) | (b & 0x3F);
    }
    out.bytes[out.size++] = Cp1252Byte(cp);
    i += len;
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kCp1252Storage = ToCp1252(S);

}  // namespace detail

inline namespace literals {

template <detail::Utf8Literal S>
consteval std::string_view operator""_cp() {
  return {detail::kCp1252Storage<S>.bytes.data(), detail::kCp1252Storage<S>.size};
}

}  // namespace literals
}  // namespace text
