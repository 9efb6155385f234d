/*
 * Folds code page 1252 text for substring search: SearchFold lower-cases a search term and writes
 * ß as ss, and SearchContains folds each text the same way before looking for the term.
 */
#include "text/search_fold.h"

#include "text/cp1252.h"

namespace text {

std::string SearchFold(std::string_view cp1252) {
  std::string folded;
  folded.reserve(cp1252.size());
  for (const char c : cp1252) {
    if (c == kSharpS) {
      folded += "ss";
    } else {
      folded += ToLower(c);
    }
  }
  return folded;
}

bool SearchContains(std::string_view text, std::string_view foldedTerm) {
  if (foldedTerm.empty()) return true;
  // Address texts are short: folding them into a small buffer costs less than anything cleverer.
  char buffer[160];
  std::string longer;
  char* folded = buffer;
  // Each byte folds to at most two, so twice the size bounds the result; texts of up to 80 bytes
  // fit the stack buffer.
  if (text.size() * 2 > sizeof buffer) {
    longer.resize(text.size() * 2);
    folded = longer.data();
  }
  size_t n = 0;
  for (const char c : text) {
    if (c == kSharpS) {
      folded[n++] = 's';
      folded[n++] = 's';
    } else {
      folded[n++] = ToLower(c);
    }
  }
  return std::string_view(folded, n).find(foldedTerm) != std::string_view::npos;
}

}  // namespace text
