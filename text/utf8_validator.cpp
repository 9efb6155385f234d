/*
 * Checks UTF-8 incrementally: a sequence left open at the end of one piece carries its state into
 * the next Feed, and the first error sticks.
 */
#include "text/utf8_validator.h"

namespace text {

bool Utf8Validator::Feed(std::string_view bytes) {
  if (!valid_) return false;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (pending_ > 0) {
      if ((b & 0xC0) != 0x80) return valid_ = false;
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      // C0 80 decodes to 0, below the minimum 0x80, and is refused as overlong.
      if (--pending_ == 0 &&
          (codePoint_ < minimum_ || codePoint_ > 0x10FFFF || (codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF)))
        return valid_ = false;
    } else if (b < 0x80) {
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      pending_ = 1, codePoint_ = b & 0x1F, minimum_ = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      pending_ = 2, codePoint_ = b & 0x0F, minimum_ = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      pending_ = 3, codePoint_ = b & 0x07, minimum_ = 0x10000;
    } else {
      return valid_ = false;
    }
  }
  return true;
}

}  // namespace text
