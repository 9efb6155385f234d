#pragma once
// Whether a byte stream, fed in pieces of any size, is valid UTF-8 (no overlong forms, no
// surrogates, nothing beyond U+10FFFF). Used to tell a UTF-8 file from a code page 1252 one.

#include <cstddef>
#include <string_view>

namespace text {

class Utf8Validator {
 public:
  // False from the first invalid byte on.
  bool Feed(std::string_view bytes);
  // Also false when the stream ended inside a sequence.
  bool Finish() const { return valid_ && pending_ == 0; }
  bool Valid() const { return valid_; }

 private:
  bool valid_ = true;
  int pending_ = 0;  // continuation bytes still expected
  char32_t codePoint_ = 0;
  char32_t minimum_ = 0;  // smallest code point the sequence may encode
};

}  // namespace text
