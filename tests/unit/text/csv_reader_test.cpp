#include "text/csv_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using text::CsvReader;

struct Record {
  std::vector<std::string> fields;
  std::vector<int64_t> lines;
};

// Read from memory, as the address tool reads a whole import file.
std::vector<Record> ReadAll(const std::string& content, char separator, CsvReader::Error* error = nullptr,
                            int64_t* errorLine = nullptr, CsvReader::LineEnd lineEnd = CsvReader::LineEnd::kAny) {
  text::MemoryBuffer in(content);
  CsvReader reader(in, separator);
  reader.SetLineEnd(lineEnd);
  std::vector<Record> records;
  for (;;) {
    const CsvReader::Result r = reader.Next();
    if (r == CsvReader::Result::kEnd) break;
    if (r == CsvReader::Result::kError) {
      if (error) *error = reader.GetError();
      if (errorLine) *errorLine = reader.ErrorLine();
      break;
    }
    Record rec;
    for (size_t i = 0; i < reader.FieldCount(); ++i) {
      rec.fields.push_back(reader.Field(i));
      rec.lines.push_back(reader.FieldLine(i));
    }
    records.push_back(rec);
  }
  return records;
}

TEST(CsvReader, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
  const auto records = ReadAll("a;\"b;\"\"c\"\"\r\nd\";e\r\n\"\";f\nlast", ';');
  ASSERT_EQ(3u, records.size());
  EXPECT_EQ((std::vector<std::string>{"a", "b;\"c\"\r\nd", "e"}), records[0].fields);
  EXPECT_EQ((std::vector<int64_t>{1, 1, 2}), records[0].lines);
  EXPECT_EQ((std::vector<std::string>{"", "f"}), records[1].fields);
  EXPECT_EQ(3, records[1].lines[0]);
  EXPECT_EQ((std::vector<std::string>{"last"}), records[2].fields);
  EXPECT_EQ(4, records[2].lines[0]);
}

TEST(CsvReader, LineEndsAndEmptyFields) {
  // CR LF, LF and a lone CR each end a record; an empty line is one empty field; a quote inside
  // an unquoted field is an ordinary character.
  const auto records = ReadAll("a,,b\r\n\nc\rd\"x\",\n", ',');
  ASSERT_EQ(4u, records.size());
  EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), records[0].fields);
  EXPECT_EQ((std::vector<std::string>{""}), records[1].fields);
  EXPECT_EQ((std::vector<std::string>{"c"}), records[2].fields);
  EXPECT_EQ((std::vector<std::string>{"d\"x\"", ""}), records[3].fields);
  EXPECT_EQ(4, records[3].lines[1]);
}

TEST(CsvReader, MalformedRecordsStopWithTheirLine) {
  struct Case {
    std::string content;
    CsvReader::Error error;
    int64_t line;
  } cases[] = {
      {"a;b\n\"open;c\nd\n", CsvReader::Error::kUnclosedQuote, 2},
      {"a;b\nx;\"q\"z\n", CsvReader::Error::kTextAfterQuote, 2},
      {"a\n" + std::string(CsvReader::kMaxRecordBytes + 1, 'x') + "\n", CsvReader::Error::kRecordTooLong, 2},
      {"a\n\"" + std::string(CsvReader::kMaxRecordBytes + 1, 'x'), CsvReader::Error::kRecordTooLong, 2},
  };
  for (const auto& c : cases) {
    CsvReader::Error error = CsvReader::Error::kNone;
    int64_t line = 0;
    const auto records = ReadAll(c.content, ';', &error, &line);
    EXPECT_EQ(1u, records.size());
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(c.line, line);
  }
}

// A file whose lines end with LF: a lone CR is text inside quotes (counting no line) and refused
// outside them; CR LF still ends a record.
TEST(CsvReader, InAnLfFileALoneCrIsTextOnlyInQuotes) {
  CsvReader::Error error = CsvReader::Error::kNone;
  int64_t line = 0;
  auto records = ReadAll("\"a\rb\";c\r\nd;e\n", ';', &error, &line, CsvReader::LineEnd::kLf);
  ASSERT_EQ(2u, records.size());
  EXPECT_EQ((std::vector<std::string>{"a\rb", "c"}), records[0].fields);
  EXPECT_EQ((std::vector<int64_t>{2, 2}), records[1].lines);
  records = ReadAll("a;b\nc\rd;e\n", ';', &error, &line, CsvReader::LineEnd::kLf);
  EXPECT_EQ(1u, records.size());
  EXPECT_EQ(CsvReader::Error::kBareCr, error);
  EXPECT_EQ(2, line);
}

}  // namespace
