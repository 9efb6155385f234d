#pragma once
// Which encoding a text file was written in, decided from the whole file: a file that starts
// with the UTF-8 byte-order mark is UTF-8; otherwise every line that holds a byte beyond ASCII is
// either valid UTF-8 or code page 1252, and all such lines must agree. A file in UTF-16 or
// UTF-32 is named as such. Also tells whether the file ends its lines with LF (or CR LF) or with
// a lone CR, as very old files do.

#include <cstdint>
#include <istream>

namespace text {

struct FileEncoding {
  enum class Kind {
    kUtf8,     // valid UTF-8 (or plain ASCII)
    kCp1252,   // every line beyond ASCII is not UTF-8
    kBadUtf8,  // byte-order mark, but `line` is not valid UTF-8
    kMixed,    // `line` contradicts the encoding of `firstLine`
    kUtf16,    // byte-order mark or zero bytes of UTF-16 / UTF-32
    kUtf32,
  };
  Kind kind = Kind::kUtf8;
  bool bom = false;          // the UTF-8 byte-order mark (3 bytes) opens the file
  bool lfLines = true;       // lines end with LF; false when the file has only lone CRs
  int64_t line = 0;          // kBadUtf8, kMixed: the line (1-based) that is wrong
  int64_t firstLine = 0;     // kMixed: the first line of the encoding that the file started with
  bool firstIsUtf8 = false;  // kMixed: which one that was
};

// Reads the stream from its start to its end (it must be seekable); leaves it at the end.
FileEncoding DetectFileEncoding(std::istream& in);

}  // namespace text
