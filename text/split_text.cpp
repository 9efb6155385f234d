/*
 * Splits text at each separator into owned strings kept in a fixed array of parts.
 */
#include "text/split_text.h"

// "a,,b" gives "a", "", "b"; "a," gives "a" and an empty last part, because the loop ends only
// when no separator is left.
int CSplitText::Split(std::string_view text, char separator) {
  for (auto& p : parts_) p.clear();
  count_ = 0;
  size_t pos = 0;
  while (count_ < kMaxParts) {
    const size_t found = pos <= text.size() ? text.find(separator, pos) : std::string_view::npos;
    if (found == std::string_view::npos) {
      if (pos < text.size()) parts_[count_] = std::string(text.substr(pos));
      ++count_;
      break;
    }
    parts_[count_] = std::string(text.substr(pos, found - pos));
    ++count_;
    pos = found + 1;
  }
  return count_;
}

std::string CSplitText::GetPart(int index) const {
  if (index < 0 || index >= kMaxParts) return {};
  return parts_[index];
}
