/*
 * Converts UTF-8 text to code page 1252. ASCII bytes are copied, code points the code page holds
 * go through the cp1252 helpers, and other letters are looked up in a sorted table of nearest
 * letters. A code point outside the table, or bytes that are not UTF-8, stop the conversion. Each
 * replacement made is recorded once in a LetterReplacements, whose Describe text
 * ReplacementMessage wraps in a German sentence, while RefusalMessage words the refusal of one
 * character.
 */
#include "text/nearest_letter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace text {
namespace {

using namespace literals;

// One table row: a code point that code page 1252 lacks, and the one or two code page 1252 letters
// written in its place.
struct Nearest {
  char32_t letter;
  std::string_view by;  // code page 1252
};

// Latin Extended-A whole (but the letters code page 1252 has: Œ œ Š š Ÿ Ž ž), and the letters of
// Latin Extended-B and Latin Extended Additional that European (and Vietnamese) names use:
// Romanian ș ț, Azerbaijani ə, the caron and dot letters, Welsh ẃ ỳ, Vietnamese. The nearest
// letter keeps what the code page can keep (ő → ö, ű → ü, ấ → â) and drops the rest of the mark.
// Sorted by code point.
constexpr Nearest kNearest[] = {
    {U'Ā', "A"_cp}, {U'ā', "a"_cp}, {U'Ă', "A"_cp}, {U'ă', "a"_cp}, {U'Ą', "A"_cp}, {U'ą', "a"_cp},
    {U'Ć', "C"_cp}, {U'ć', "c"_cp}, {U'Ĉ', "C"_cp}, {U'ĉ', "c"_cp}, {U'Ċ', "C"_cp}, {U'ċ', "c"_cp},
    {U'Č', "C"_cp}, {U'č', "c"_cp}, {U'Ď', "D"_cp}, {U'ď', "d"_cp}, {U'Đ', "D"_cp}, {U'đ', "d"_cp},
    {U'Ē', "E"_cp}, {U'ē', "e"_cp}, {U'Ĕ', "E"_cp}, {U'ĕ', "e"_cp}, {U'Ė', "E"_cp}, {U'ė', "e"_cp},
    {U'Ę', "E"_cp}, {U'ę', "e"_cp}, {U'Ě', "E"_cp}, {U'ě', "e"_cp}, {U'Ĝ', "G"_cp}, {U'ĝ', "g"_cp},
    {U'Ğ', "G"_cp}, {U'ğ', "g"_cp}, {U'Ġ', "G"_cp}, {U'ġ', "g"_cp}, {U'Ģ', "G"_cp}, {U'ģ', "g"_cp},
    {U'Ĥ', "H"_cp}, {U'ĥ', "h"_cp}, {U'Ħ', "H"_cp}, {U'ħ', "h"_cp}, {U'Ĩ', "I"_cp}, {U'ĩ', "i"_cp},
    {U'Ī', "I"_cp}, {U'ī', "i"_cp}, {U'Ĭ', "I"_cp}, {U'ĭ', "i"_cp}, {U'Į', "I"_cp}, {U'į', "i"_cp},
    {U'İ', "I"_cp}, {U'ı', "i"_cp}, {U'Ĳ', "IJ"_cp}, {U'ĳ', "ij"_cp}, {U'Ĵ', "J"_cp}, {U'ĵ', "j"_cp},
    {U'Ķ', "K"_cp}, {U'ķ', "k"_cp}, {U'ĸ', "k"_cp}, {U'Ĺ', "L"_cp}, {U'ĺ', "l"_cp}, {U'Ļ', "L"_cp},
    {U'ļ', "l"_cp}, {U'Ľ', "L"_cp}, {U'ľ', "l"_cp}, {U'Ŀ', "L"_cp}, {U'ŀ', "l"_cp}, {U'Ł', "L"_cp},
    {U'ł', "l"_cp}, {U'Ń', "N"_cp}, {U'ń', "n"_cp}, {U'Ņ', "N"_cp}, {U'ņ', "n"_cp}, {U'Ň', "N"_cp},
    {U'ň', "n"_cp}, {U'ŉ', "n"_cp}, {U'Ŋ', "N"_cp}, {U'ŋ', "n"_cp}, {U'Ō', "O"_cp}, {U'ō', "o"_cp},
    {U'Ŏ', "O"_cp}, {U'ŏ', "o"_cp}, {U'Ő', "Ö"_cp}, {U'ő', "ö"_cp}, {U'Ŕ', "R"_cp}, {U'ŕ', "r"_cp},
    {U'Ŗ', "R"_cp}, {U'ŗ', "r"_cp}, {U'Ř', "R"_cp}, {U'ř', "r"_cp}, {U'Ś', "S"_cp}, {U'ś', "s"_cp},
    {U'Ŝ', "S"_cp}, {U'ŝ', "s"_cp}, {U'Ş', "S"_cp}, {U'ş', "s"_cp}, {U'Ţ', "T"_cp}, {U'ţ', "t"_cp},
    {U'Ť', "T"_cp}, {U'ť', "t"_cp}, {U'Ŧ', "T"_cp}, {U'ŧ', "t"_cp}, {U'Ũ', "U"_cp}, {U'ũ', "u"_cp},
    {U'Ū', "U"_cp}, {U'ū', "u"_cp}, {U'Ŭ', "U"_cp}, {U'ŭ', "u"_cp}, {U'Ů', "U"_cp}, {U'ů', "u"_cp},
    {U'Ű', "Ü"_cp}, {U'ű', "ü"_cp}, {U'Ų', "U"_cp}, {U'ų', "u"_cp}, {U'Ŵ', "W"_cp}, {U'ŵ', "w"_cp},
    {U'Ŷ', "Y"_cp}, {U'ŷ', "y"_cp}, {U'Ź', "Z"_cp}, {U'ź', "z"_cp}, {U'Ż', "Z"_cp}, {U'ż', "z"_cp},
    {U'ſ', "s"_cp}, {U'Ə', "E"_cp}, {U'Ơ', "O"_cp}, {U'ơ', "o"_cp}, {U'Ư', "U"_cp}, {U'ư', "u"_cp},
    {U'Ǆ', "DŽ"_cp}, {U'ǅ', "Dž"_cp}, {U'ǆ', "dž"_cp}, {U'Ǉ', "LJ"_cp}, {U'ǈ', "Lj"_cp}, {U'ǉ', "lj"_cp},
    {U'Ǌ', "NJ"_cp}, {U'ǋ', "Nj"_cp}, {U'ǌ', "nj"_cp}, {U'Ǎ', "A"_cp}, {U'ǎ', "a"_cp}, {U'Ǐ', "I"_cp},
    {U'ǐ', "i"_cp}, {U'Ǒ', "O"_cp}, {U'ǒ', "o"_cp}, {U'Ǔ', "U"_cp}, {U'ǔ', "u"_cp}, {U'Ǖ', "Ü"_cp},
    {U'ǖ', "ü"_cp}, {U'Ǘ', "Ü"_cp}, {U'ǘ', "ü"_cp}, {U'Ǚ', "Ü"_cp}, {U'ǚ', "ü"_cp}, {U'Ǜ', "Ü"_cp},
    {U'ǜ', "ü"_cp}, {U'Ǟ', "Ä"_cp}, {U'ǟ', "ä"_cp}, {U'Ǧ', "G"_cp}, {U'ǧ', "g"_cp}, {U'Ǩ', "K"_cp},
    {U'ǩ', "k"_cp}, {U'Ǫ', "O"_cp}, {U'ǫ', "o"_cp}, {U'ǰ', "j"_cp}, {U'Ǵ', "G"_cp}, {U'ǵ', "g"_cp},
    {U'Ǹ', "N"_cp}, {U'ǹ', "n"_cp}, {U'Ǻ', "Å"_cp}, {U'ǻ', "å"_cp}, {U'Ǽ', "Æ"_cp}, {U'ǽ', "æ"_cp},
    {U'Ǿ', "Ø"_cp}, {U'ǿ', "ø"_cp}, {U'Ș', "S"_cp}, {U'ș', "s"_cp}, {U'Ț', "T"_cp}, {U'ț', "t"_cp},
    {U'Ȟ', "H"_cp}, {U'ȟ', "h"_cp}, {U'Ȧ', "A"_cp}, {U'ȧ', "a"_cp}, {U'Ȩ', "E"_cp}, {U'ȩ', "e"_cp},
    {U'Ȫ', "Ö"_cp}, {U'ȫ', "ö"_cp}, {U'Ȯ', "O"_cp}, {U'ȯ', "o"_cp}, {U'Ȳ', "Y"_cp}, {U'ȳ', "y"_cp},
    {U'ə', "e"_cp}, {U'Ḃ', "B"_cp}, {U'ḃ', "b"_cp}, {U'Ḋ', "D"_cp}, {U'ḋ', "d"_cp}, {U'Ḍ', "D"_cp},
    {U'ḍ', "d"_cp}, {U'Ḟ', "F"_cp}, {U'ḟ', "f"_cp}, {U'Ḡ', "G"_cp}, {U'ḡ', "g"_cp}, {U'Ḥ', "H"_cp},
    {U'ḥ', "h"_cp}, {U'Ḫ', "H"_cp}, {U'ḫ', "h"_cp}, {U'Ḷ', "L"_cp}, {U'ḷ', "l"_cp}, {U'Ṁ', "M"_cp},
    {U'ṁ', "m"_cp}, {U'Ṃ', "M"_cp}, {U'ṃ', "m"_cp}, {U'Ṅ', "N"_cp}, {U'ṅ', "n"_cp}, {U'Ṇ', "N"_cp},
    {U'ṇ', "n"_cp}, {U'Ṗ', "P"_cp}, {U'ṗ', "p"_cp}, {U'Ṛ', "R"_cp}, {U'ṛ', "r"_cp}, {U'Ṡ', "S"_cp},
    {U'ṡ', "s"_cp}, {U'Ṣ', "S"_cp}, {U'ṣ', "s"_cp}, {U'Ṫ', "T"_cp}, {U'ṫ', "t"_cp}, {U'Ṭ', "T"_cp},
    {U'ṭ', "t"_cp}, {U'Ẁ', "W"_cp}, {U'ẁ', "w"_cp}, {U'Ẃ', "W"_cp}, {U'ẃ', "w"_cp}, {U'Ẅ', "W"_cp},
    {U'ẅ', "w"_cp}, {U'Ẍ', "X"_cp}, {U'ẍ', "x"_cp}, {U'Ẏ', "Y"_cp}, {U'ẏ', "y"_cp}, {U'Ẑ', "Z"_cp},
    {U'ẑ', "z"_cp}, {U'Ẓ', "Z"_cp}, {U'ẓ', "z"_cp}, {U'ẞ', "ß"_cp}, {U'Ạ', "A"_cp}, {U'ạ', "a"_cp},
    {U'Ả', "A"_cp}, {U'ả', "a"_cp}, {U'Ấ', "Â"_cp}, {U'ấ', "â"_cp}, {U'Ầ', "Â"_cp}, {U'ầ', "â"_cp},
    {U'Ẩ', "Â"_cp}, {U'ẩ', "â"_cp}, {U'Ẫ', "Â"_cp}, {U'ẫ', "â"_cp}, {U'Ậ', "Â"_cp}, {U'ậ', "â"_cp},
    {U'Ắ', "A"_cp}, {U'ắ', "a"_cp}, {U'Ằ', "A"_cp}, {U'ằ', "a"_cp}, {U'Ẳ', "A"_cp}, {U'ẳ', "a"_cp},
    {U'Ẵ', "A"_cp}, {U'ẵ', "a"_cp}, {U'Ặ', "A"_cp}, {U'ặ', "a"_cp}, {U'Ẹ', "E"_cp}, {U'ẹ', "e"_cp},
    {U'Ẻ', "E"_cp}, {U'ẻ', "e"_cp}, {U'Ẽ', "E"_cp}, {U'ẽ', "e"_cp}, {U'Ế', "Ê"_cp}, {U'ế', "ê"_cp},
    {U'Ề', "Ê"_cp}, {U'ề', "ê"_cp}, {U'Ể', "Ê"_cp}, {U'ể', "ê"_cp}, {U'Ễ', "Ê"_cp}, {U'ễ', "ê"_cp},
    {U'Ệ', "Ê"_cp}, {U'ệ', "ê"_cp}, {U'Ỉ', "I"_cp}, {U'ỉ', "i"_cp}, {U'Ị', "I"_cp}, {U'ị', "i"_cp},
    {U'Ọ', "O"_cp}, {U'ọ', "o"_cp}, {U'Ỏ', "O"_cp}, {U'ỏ', "o"_cp}, {U'Ố', "Ô"_cp}, {U'ố', "ô"_cp},
    {U'Ồ', "Ô"_cp}, {U'ồ', "ô"_cp}, {U'Ổ', "Ô"_cp}, {U'ổ', "ô"_cp}, {U'Ỗ', "Ô"_cp}, {U'ỗ', "ô"_cp},
    {U'Ộ', "Ô"_cp}, {U'ộ', "ô"_cp}, {U'Ớ', "O"_cp}, {U'ớ', "o"_cp}, {U'Ờ', "O"_cp}, {U'ờ', "o"_cp},
    {U'Ở', "O"_cp}, {U'ở', "o"_cp}, {U'Ỡ', "O"_cp}, {U'ỡ', "o"_cp}, {U'Ợ', "O"_cp}, {U'ợ', "o"_cp},
    {U'Ụ', "U"_cp}, {U'ụ', "u"_cp}, {U'Ủ', "U"_cp}, {U'ủ', "u"_cp}, {U'Ứ', "U"_cp}, {U'ứ', "u"_cp},
    {U'Ừ', "U"_cp}, {U'ừ', "u"_cp}, {U'Ử', "U"_cp}, {U'ử', "u"_cp}, {U'Ữ', "U"_cp}, {U'ữ', "u"_cp},
    {U'Ự', "U"_cp}, {U'ự', "u"_cp}, {U'Ỳ', "Y"_cp}, {U'ỳ', "y"_cp}, {U'Ỵ', "Y"_cp}, {U'ỵ', "y"_cp},
    {U'Ỷ', "Y"_cp}, {U'ỷ', "y"_cp}, {U'Ỹ', "Y"_cp}, {U'ỹ', "y"_cp},
};

// Each code point must be strictly greater than the one before, which rules out a row out of order
// and a duplicate row alike; the binary search in NearestLetter depends on both.
constexpr bool IsSorted() {
  for (size_t i = 1; i < std::size(kNearest); ++i)
    if (!(kNearest[i - 1].letter < kNearest[i].letter)) return false;
  return true;
}
static_assert(IsSorted(), "the table must be sorted by code point");

}  // namespace

// lower_bound finds the first row whose letter is not below the code point, and only an exact
// match counts. For example, ő lands on its own row and gives "ö", while a code point between two
// rows, or past the last, lands on another letter or on the end and gets the empty view.
std::string_view NearestLetter(char32_t codePoint) {
  const auto it = std::lower_bound(std::begin(kNearest), std::end(kNearest), codePoint,
                                   [](const Nearest& n, char32_t cp) { return n.letter < cp; });
  return it != std::end(kNearest) && it->letter == codePoint ? it->by : std::string_view();
}

// Keeps each letter once, in the order first added: a later Add of the same letter is ignored even
// with a different `by`. Only the view is stored, so the characters of `by` must outlive the list.
void LetterReplacements::Add(char32_t letter, std::string_view by) {
  for (const Replaced& r : list_)
    if (r.letter == letter) return;
  list_.push_back({letter, by});
}

// Goes through Add, so a letter already here keeps its place and its replacement, and the other
// list's new letters follow in their own order.
void LetterReplacements::Merge(const LetterReplacements& other) {
  for (const Replaced& r : other.list_) Add(r.letter, r.by);
}

// Entries are joined with ", ". The letter is appended as UTF-8 directly, while `by` is code page
// 1252 and goes through ToUtf8, so ö comes out right in the UTF-8 result. An empty list gives the
// empty text.
std::string LetterReplacements::Describe() const {
  std::string out;
  for (const Replaced& r : list_) {
    if (!out.empty()) out += ", ";
    AppendUtf8(out, r.letter);
    out += " → ";
    out += ToUtf8(r.by);
  }
  return out;
}

// On false, `out` holds the text converted up to the failing character, and `replaced` may already
// hold letters met before it.
bool ConvertToCp1252(std::string_view utf8, std::string& out, LetterReplacements* replaced, char32_t& refused) {
  out.clear();
  refused = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {  // the common case, kept cheap for long files
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    // Nothing else advances `i` past a non-ASCII byte, so the loop relies on DecodeUtf8 moving it
    // past the sequence. A failure returns with `refused` still 0, the sign of invalid UTF-8.
    if (!DecodeUtf8(utf8, i, cp)) return false;
    if (IsRepresentable(cp)) {
      out += FromCodePoint(cp);
      continue;
    }
    // The first character with no row ends the conversion and is the one reported; its code point
    // is never 0, since 0 is ASCII and took the fast path.
    const std::string_view by = NearestLetter(cp);
    if (by.empty()) {
      refused = cp;
      return false;
    }
    out += by;
    if (replaced) replaced->Add(cp, by);
  }
  return true;
}

// invalidUtf8 can be read off refused == 0 because a refused code point is always at least 0x80.
Cp1252Conversion ConvertToCp1252(std::string_view utf8, LetterReplacements* replaced) {
  Cp1252Conversion result;
  result.ok = ConvertToCp1252(utf8, result.text, replaced, result.refused);
  result.invalidUtf8 = !result.ok && result.refused == 0;
  return result;
}

std::string ReplacementMessage(const LetterReplacements& replaced) {
  return "Buchstaben, die die Formulare nicht drucken können, wurden durch die nächsten ersetzt: " +
         replaced.Describe() + ".";
}

// The number is U+ with at least four upper-case hex digits: U+0416 for Ж, or U+1F600 with five.
// The 16 bytes hold the longest form, U+ and eight digits.
std::string RefusalMessage(char32_t refused) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
  std::string shown;
  // A control or format character would not show; its number names it.
  if (refused >= 0xA0 && !(refused >= 0x2000 && refused <= 0x200F) && !(refused >= 0x2028 && refused <= 0x202E)) {
    shown = "„";
    AppendUtf8(shown, refused);
    shown += "“ ";
  }
  return "Das Zeichen " + shown + "(" + code +
         ") lässt sich nicht drucken: Die Formulare kennen nur die Zeichen der Codepage 1252 (lateinische "
         "Schrift, Buchstaben mit anderen Akzenten werden ersetzt). Bitte anders schreiben, etwa in lateinischer "
         "Umschrift.";
}

}  // namespace text
