/*
 * Reads one record per Next call straight from a stream buffer, holding only that record.
 * StartField reuses the field and line slots from record to record, the quoted branch collects a
 * field up to its closing quote while counting lines, and Fail records the error. An error is
 * sticky: every later Next returns kError without reading.
 */
#include "text/csv_reader.h"

namespace text {
namespace {
// The value sbumpc and sgetc return at end of stream, compared as int so that byte 0xFF is not
// taken for it.
constexpr int kEof = std::char_traits<char>::eof();
}

CsvReader::CsvReader(std::streambuf& in, char separator, int64_t firstLine)
    : in_(in), separator_(separator), line_(firstLine) {}

void CsvReader::StartField() {
  // Grows only when a record has more fields than any before; otherwise the slot is cleared and
  // reused.
  if (count_ == fields_.size()) {
    fields_.emplace_back();
    fieldLines_.push_back(0);
  }
  fields_[count_].clear();
  fieldLines_[count_] = line_;
  ++count_;
}

CsvReader::Result CsvReader::Fail(Error error, int64_t line) {
  error_ = error;
  // The failing field is the last one started.
  errorField_ = count_ > 0 ? count_ - 1 : 0;
  errorLine_ = line;
  return Result::kError;
}

void CsvReader::SkipLfAfterCr() {
  if (in_.sgetc() == '\n') in_.sbumpc();
}

CsvReader::Result CsvReader::Next() {
  if (error_ != Error::kNone) return Result::kError;
  count_ = 0;
  recordLine_ = line_;
  recordBytes_ = 0;
  int c = in_.sbumpc();
  // A stream already at its end gives kEnd; a last line without a line break is still returned as
  // a record.
  if (c == kEof) return Result::kEnd;
  StartField();
  bool atFieldStart = true;
  for (;;) {
    // Every byte counts toward the cap, so a quote that is never closed fails at 65536 bytes
    // instead of reading the whole stream.
    if (++recordBytes_ > kMaxRecordBytes) return Fail(Error::kRecordTooLong, recordLine_);
    if (c == '"' && atFieldStart) {
      std::string& field = fields_[count_ - 1];
      for (;;) {
        c = in_.sbumpc();
        if (++recordBytes_ > kMaxRecordBytes) return Fail(Error::kRecordTooLong, recordLine_);
        if (c == kEof) return Fail(Error::kUnclosedQuote, fieldLines_[count_ - 1]);
        if (c == '"') {
          // A quote followed by another is one literal quote; any other following byte means this
          // quote closes the field.
          if (in_.sgetc() != '"') break;
          in_.sbumpc();
        } else if (c == '\n') {
          ++line_;
        } else if (c == '\r') {
          // CR LF inside quotes stays in the field as both bytes and counts as one line.
          if (in_.sgetc() == '\n') {
            ++line_;
            field += '\r';
            c = in_.sbumpc();
          } else if (lineEnd_ == LineEnd::kAny) {
            ++line_;
          }
        }
        field += static_cast<char>(c);
      }
      c = in_.sbumpc();
      // Only a separator or a line end may follow a closing quote ("a"x fails); the continue lets
      // the branches below handle that character without reading another.
      if (c != separator_ && c != '\n' && c != '\r' && c != kEof) return Fail(Error::kTextAfterQuote, line_);
      atFieldStart = false;
      continue;
    }
    if (c == separator_) {
      StartField();
      atFieldStart = true;
    } else if (c == '\r' && lineEnd_ == LineEnd::kLf && in_.sgetc() != '\n') {
      return Fail(Error::kBareCr, line_);
    } else if (c == '\n' || c == '\r' || c == kEof) {
      if (c == '\r') SkipLfAfterCr();
      // The end of stream closes the last record without a line to count.
      if (c != kEof) ++line_;
      return Result::kRecord;
    } else {
      fields_[count_ - 1] += static_cast<char>(c);
      atFieldStart = false;
    }
    c = in_.sbumpc();
  }
}

}  // namespace text
