#pragma once
// Cuts a text at a one-character separator into at most 100 parts.

#include <array>
#include <string>
#include <string_view>

class CSplitText {
 public:
  static constexpr int kMaxParts = 100;

  CSplitText() = default;
  CSplitText(std::string_view text, char separator) { Split(text, separator); }

  // Empties all parts and splits; returns the count. A text with more than 99 separators gives
  // 100 parts and drops the rest; an empty text gives one empty part.
  int Split(std::string_view text, char separator);
  int GetCount() const { return count_; }
  // A copy of part `index`; empty for an index beyond the count or outside 0..99.
  std::string GetPart(int index) const;

 private:
  int count_ = 0;
  std::array<std::string, kMaxParts> parts_;
};
