/*
 * Decides a file's encoding in up to three passes over a seekable stream. The first chunk is
 * checked for UTF-16 and UTF-32 marks or zero bytes, then the file is scanned for an LF, then it
 * is read again line by line. Each line holding a byte at or above 0x80 is judged with a fresh
 * Utf8Validator, and the first UTF-8 and first non-UTF-8 line are remembered.
 */
#include "text/utf8_detect.h"

#include <string_view>

#include "text/utf8_validator.h"

namespace text {
namespace {

constexpr size_t kChunk = 64 * 1024;

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

FileEncoding DetectFileEncoding(std::istream& in) {
  FileEncoding result;
  in.clear();
  in.seekg(0);
  char buffer[kChunk];
  in.read(buffer, sizeof buffer);
  std::string_view head(buffer, static_cast<size_t>(in.gcount()));
  using Kind = FileEncoding::Kind;
  // The UTF-32 marks are tested first because the little-endian one, FF FE 00 00, also starts with
  // the UTF-16 mark FF FE.
  if (StartsWith(head, std::string_view("\xFF\xFE\0\0", 4)) || StartsWith(head, std::string_view("\0\0\xFE\xFF", 4))) {
    result.kind = Kind::kUtf32;
    return result;
  }
  if (StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF")) {
    result.kind = Kind::kUtf16;
    return result;
  }
  // Without a mark: ASCII text in UTF-16 has a zero byte beside every letter, in UTF-32 three.
  if (head.size() >= 4 && (head[0] == '\0' || head[1] == '\0')) {
    // "A\0\0\0" is taken as little-endian UTF-32 and "\0\0\0A" as big-endian; any other zero in
    // the first two bytes is taken as UTF-16.
    const bool wide = head[1] == '\0' && head[2] == '\0' && head[3] == '\0';
    const bool wideBe = head[0] == '\0' && head[1] == '\0' && head[2] == '\0';
    result.kind = (wide || wideBe) ? Kind::kUtf32 : Kind::kUtf16;
    return result;
  }
  result.bom = StartsWith(head, "\xEF\xBB\xBF");
  // An LF anywhere makes it a file of LF lines (CR LF included); the LF is nearly always in the
  // first chunk already.
  result.lfLines = head.find('\n') != std::string_view::npos;
  while (!result.lfLines && in) {
    in.read(buffer, sizeof buffer);
    result.lfLines = std::string_view(buffer, static_cast<size_t>(in.gcount())).find('\n') != std::string_view::npos;
  }

  // Lines are counted as the CSV reader counts them: at LF, or at a lone CR in a file without LF.
  int64_t line = 1;
  bool lineHasHigh = false;
  Utf8Validator validator;
  int64_t firstUtf8 = 0, firstCp1252 = 0;
  bool pendingCr = false;
  auto endLine = [&] {
    if (lineHasHigh) {
      const bool utf8 = validator.Finish();
      if (utf8 && firstUtf8 == 0) firstUtf8 = line;
      if (!utf8 && firstCp1252 == 0) firstCp1252 = line;
    }
    lineHasHigh = false;
    validator = Utf8Validator();
    ++line;
  };
  in.clear();
  in.seekg(result.bom ? 3 : 0);
  for (;;) {
    in.read(buffer, sizeof buffer);
    const std::string_view chunk(buffer, static_cast<size_t>(in.gcount()));
    if (chunk.empty()) break;
    size_t start = 0;
    for (size_t i = 0; i < chunk.size(); ++i) {
      const char c = chunk[i];
      if (pendingCr) {
        pendingCr = false;
        start = i;
        if (c != '\n') endLine();
      }
      if (c == '\n' || (c == '\r' && !result.lfLines)) {
        // A line can span chunks, so it is fed in pieces and judged only at its end, when Finish
        // can also catch a sequence cut off by the line end.
        validator.Feed(chunk.substr(start, i - start));
        if (c == '\n') {
          endLine();
        } else {
          pendingCr = true;
        }
        start = i + 1;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        lineHasHigh = true;
      }
    }
    if (!pendingCr) validator.Feed(chunk.substr(start));
    if (!in) break;
  }
  if (pendingCr) endLine();
  endLine();
  in.clear();
  in.seekg(0, std::ios::end);
  if (result.bom) {
    if (firstCp1252 != 0) {
      result.kind = Kind::kBadUtf8;
      result.line = firstCp1252;
    }
    return result;
  }
  if (firstUtf8 != 0 && firstCp1252 != 0) {
    result.kind = Kind::kMixed;
    result.firstIsUtf8 = firstUtf8 < firstCp1252;
    result.firstLine = result.firstIsUtf8 ? firstUtf8 : firstCp1252;
    result.line = result.firstIsUtf8 ? firstCp1252 : firstUtf8;
    return result;
  }
  result.kind = firstCp1252 != 0 ? Kind::kCp1252 : Kind::kUtf8;
  return result;
}

}  // namespace text
