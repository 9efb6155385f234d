#pragma once
// Addresses as CSV for the address tool: UTF-8 (an export may also be written in code page 1252),
// ";" between fields, one header line, fields
// quoted with '"' when they hold ";", '"' or a line break, dates as dd.mm.yyyy or empty.
// A text that a spreadsheet would take for a formula (it begins with "=", "+", "-", "@", a tab
// or a carriage return, after any apostrophes) is written with one apostrophe in front, which
// the import removes again, so a round trip gives back every text exactly.

#include <cstddef>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "settings/regular_file_stream.h"
#include "store/address.h"
#include "store/address_store.h"
#include "text/csv_reader.h"
#include "text/nearest_letter.h"
#include "text/utf8_detect.h"

namespace store {

extern const char* const kCsvHeader;  // without line end
inline constexpr size_t kCsvFieldCount = 11;

// The encodings an export can be written in. UTF-8 files of an export begin with the byte-order
// mark, so that spreadsheet programs show umlauts right.
enum class CsvEncoding { kUtf8, kCp1252 };
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One line with its line end, UTF-8 unless told otherwise. With replaceControls every control
// character of a text becomes "?" (for a terminal, where it could move the cursor or change
// colours).
std::string AddressCsvRow(const Address& address, bool replaceControls = false,
                          CsvEncoding encoding = CsvEncoding::kUtf8);
// The same line appended to `out`, for writers of many rows.
void AppendAddressCsvRow(std::string& out, const Address& address, bool replaceControls = false,
                         CsvEncoding encoding = CsvEncoding::kUtf8);

// Every address the walk hands on, as CSV with its header (and, with mark, the UTF-8 byte-order
// mark before it), handed to `sink` a block at a time, so that a book of any size is written in
// flat memory; `count` says how many. False when the walk could not read to the end (then the
// last block is not handed on).
bool WriteAddressCsv(const std::function<bool(const AddressVisitor&)>& walk,
                     const std::function<void(std::string_view)>& sink, size_t& count,
                     CsvEncoding encoding = CsvEncoding::kUtf8, bool mark = false, bool replaceControls = false);

// Why a file's encoding cannot be read (text::DetectFileEncoding decides it, as for the order
// lists): a German message, or empty when it can be read.
std::string CsvEncodingFault(const text::FileEncoding& encoding);

// Checks the header and every row and builds one address per row (Nummer must be a number or
// empty, 0 for empty or one below 1; empty "Angelegt" meaning today). The text is UTF-8 (with or without the
// byte-order mark) or code page 1252, decided for the whole text as for the order lists. Returns false with a German
// message naming the line and the field for the first fault found; nothing is built then. A letter that code page 1252
// lacks becomes its nearest letter (text/nearest_letter), added to `replaced`; any other such character is a fault.
bool AddressesFromCsv(std::string_view content, std::vector<Address>& addresses, std::string& error,
                      text::LetterReplacements* replaced = nullptr);

// The rows of a CSV text one address at a time, by the rules above, so that a file of any length
// is read in flat memory. lfLineEnds: the text holds a LF somewhere (then a lone CR outside
// quotes is a fault). utf8: the texts are UTF-8, else code page 1252.
class CsvAddressReader {
 public:
  enum class Result { kAddress, kEnd, kFault };
  CsvAddressReader(std::streambuf& in, bool lfLineEnds, bool utf8 = true);
  // The next address (a fresh one); kFault with the German message naming line and field. The
  // letters replaced in its texts are added to `replaced`.
  Result Next(Address& address, std::string& error, text::LetterReplacements* replaced = nullptr);

 private:
  text::CsvReader reader_;
  CDate today_;  // Angelegt of a row that gives none
  bool utf8_ = true;
  bool header_ = true;
};

// A CSV file of addresses for an import: checked whole first, then read again a part at a time,
// so that a file of any size is imported in flat memory. A file that changes between the two
// reads is refused.
class CsvAddressFile : public AddressSource {
 public:
  enum class Status { kChecked, kFaulty, kMissing, kNotRegular, kUnreadable };
  explicit CsvAddressFile(std::string path) : path_(std::move(path)) {}
  // Reads every row; kFaulty with the German message for the first fault found.
  Status Check(std::string& error);
  size_t Count() const override { return count_; }
  // The letters that the checked rows had replaced; the second read replaces them the same way.
  const text::LetterReplacements& Replaced() const { return replaced_; }
  bool Next(size_t max, std::vector<Address>& addresses, std::string& error) override;
  // The next Next reads the file again from its first row, checked against the first read as before.
  bool Rewind(std::string& error) override;

 private:
  // Opens the file at its first row (after a byte-order mark), its encoding and line ends decided;
  // kFaulty with the message when the encoding cannot be read.
  Status Start(std::string& error);
  std::string path_;
  settings::RegularFileStream stream_;
  std::unique_ptr<CsvAddressReader> reader_;
  bool lfLineEnds_ = false;
  size_t count_ = 0;
  text::LetterReplacements replaced_;
  size_t given_ = 0;
  bool started_ = false;
};

}  // namespace store
