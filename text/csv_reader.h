#pragma once
// Records of a CSV file as RFC 4180 writes them: fields separated by one character; a field in
// double quotes may hold the separator, line breaks and doubled quotes. Records end at CR LF, LF
// or a lone CR; a reader told that its file ends lines with LF treats a lone CR inside quotes as
// text and refuses one outside quotes (it would split a row where the file's writer saw none). Bytes pass through
// unchanged (the encoding is the caller's business). One record is held at a time, so a file of any length is read in
// flat memory.

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// A read-only stream buffer over text already in memory, so a reader can take a whole file read
// at once (as the address tool reads its import) without a copy.
class MemoryBuffer : public std::streambuf {
 public:
  explicit MemoryBuffer(std::string_view text) {
    char* p = const_cast<char*>(text.data());  // never written through: get area only
    setg(p, p, p + text.size());
  }
};

class CsvReader {
 public:
  enum class Result { kRecord, kEnd, kError };
  enum class Error {
    kNone,
    kUnclosedQuote,   // the file ends inside a quoted field
    kTextAfterQuote,  // something other than a separator or line end after a closing quote
    kRecordTooLong,   // more than kMaxRecordBytes in one record
    kBareCr,          // a lone CR outside quotes in a file whose lines end with LF
  };
  enum class LineEnd { kAny, kLf };
  // Far beyond any real order line, small enough that a runaway quote cannot eat the memory.
  static constexpr size_t kMaxRecordBytes = 64 * 1024;

  // `firstLine` is the number of the line the stream starts on.
  CsvReader(std::streambuf& in, char separator, int64_t firstLine = 1);

  void SetLineEnd(LineEnd lineEnd) { lineEnd_ = lineEnd; }

  // The next record; an empty line is a record of one empty field.
  Result Next();

  size_t FieldCount() const { return count_; }
  const std::string& Field(size_t i) const { return fields_[i]; }
  // The line on which field i starts.
  int64_t FieldLine(size_t i) const { return fieldLines_[i]; }
  int64_t RecordLine() const { return recordLine_; }

  // After kError: what, and the field (0-based) and line where it happened.
  Error GetError() const { return error_; }
  size_t ErrorField() const { return errorField_; }
  int64_t ErrorLine() const { return errorLine_; }

 private:
  void StartField();
  Result Fail(Error error, int64_t line);
  // After a CR: swallows the LF of a CR LF pair.
  void SkipLfAfterCr();

  std::streambuf& in_;
  char separator_;
  LineEnd lineEnd_ = LineEnd::kAny;
  int64_t line_;
  int64_t recordLine_ = 0;
  size_t recordBytes_ = 0;
  std::vector<std::string> fields_;  // reused from record to record: no allocation per row
  std::vector<int64_t> fieldLines_;
  size_t count_ = 0;
  Error error_ = Error::kNone;
  size_t errorField_ = 0;
  int64_t errorLine_ = 0;
};

}  // namespace text
