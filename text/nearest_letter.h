#pragma once
// Text from outside (typed, pasted, read from a file) into code page 1252, by one rule for every
// way in: a Latin letter with a diacritic that the code page lacks becomes its nearest letter
// (ł → l, ş → s, ő → ö, č → c), from a fixed table; any other character the code page cannot
// hold (Cyrillic, Greek, CJK, emoji, symbols) is refused, never dropped or turned into "?".

#include <string>
#include <string_view>
#include <vector>

namespace text {

// The replacement of a letter the code page lacks, in code page 1252 (one or two letters:
// "l" for ł, "ö" for ő, "ij" for ĳ); empty when the table has none.
std::string_view NearestLetter(char32_t codePoint);

// The letter that a letter and a combining mark after it make (s and U+0301 make ś), or 0.
char32_t ComposeLetter(char32_t letter, char32_t mark);

// The letters replaced in one text (or one whole file), each named once, in the order first seen.
class LetterReplacements {
 public:
  struct Replaced {
    char32_t letter;
    std::string_view by;  // code page 1252
  };
  void Add(char32_t letter, std::string_view by);
  void Merge(const LetterReplacements& other);
  bool Empty() const { return list_.empty(); }
  const std::vector<Replaced>& List() const { return list_; }
  // "Ł → L, ś → s" (UTF-8).
  std::string Describe() const;

 private:
  std::vector<Replaced> list_;
};

struct Cp1252Conversion {
  bool ok = false;
  std::string text;          // code page 1252; only meaningful when ok
  char32_t refused = 0;      // !ok: the first character neither held nor replaceable
  bool invalidUtf8 = false;  // !ok: the text is not valid UTF-8 (`refused` is 0)
};

// UTF-8 to code page 1252 by the rule above; the letters replaced are added to `replaced`.
Cp1252Conversion ConvertToCp1252(std::string_view utf8, LetterReplacements* replaced = nullptr);
// The same into `out` (cleared first; its buffer reused, for long files). False when a character
// is refused (its code point in `refused`) or the text is not valid UTF-8 (`refused` 0).
bool ConvertToCp1252(std::string_view utf8, std::string& out, LetterReplacements* replaced, char32_t& refused);

// German sentences (UTF-8) for the user:
//   "Buchstaben, die die Formulare nicht drucken können, wurden ersetzt: Ł → L, ś → s."
std::string ReplacementMessage(const LetterReplacements& replaced);
//   "Das Zeichen „Ж“ (U+0416) lässt sich nicht drucken: ..."
std::string RefusalMessage(char32_t refused);

}  // namespace text
