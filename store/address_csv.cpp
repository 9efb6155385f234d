/*
 * Turns addresses into semicolon-separated rows under a fixed header and reads such rows back into
 * Address values, refusing with a German message naming line and field anything that cannot be
 * stored. CsvAddressReader parses rows from any streambuf; AddressesFromCsv runs it over text in
 * memory. CsvAddressFile reads a file twice: Check counts the valid rows, then Next reads it again
 * in batches and refuses the import when the second pass differs from that count.
 */
#include "store/address_csv.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "text/csv_field.h"
#include "text/csv_reader.h"
#include "text/nearest_letter.h"
#include "text/utf8_detect.h"

namespace store {
namespace {

using namespace text::literals;

std::string Line(size_t line) { return "Zeile " + std::to_string(line); }

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "d.m.yyyy" (one or two digits for day and month, four for the year), a day the month has.
// Stricter than CDate::Parse, which also takes what a user types into the form.
bool ParseCsvDate(std::string_view text, CDate& date, std::string& why) {
  // Example: "1.2.2024" gives d "1", m "2", y "2024"; a third dot ends up in y and fails
  // AllDigits.
  const size_t p1 = text.find('.');
  const size_t p2 = p1 == std::string_view::npos ? p1 : text.find('.', p1 + 1);
  if (p2 == std::string_view::npos) {
    why = "Das Datum kann nicht gelesen werden (TT.MM.JJJJ).";
    return false;
  }
  const std::string_view d = text.substr(0, p1), m = text.substr(p1 + 1, p2 - p1 - 1), y = text.substr(p2 + 1);
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y) || d.size() > 2 || m.size() > 2) {
    why = "Das Datum kann nicht gelesen werden (TT.MM.JJJJ).";
    return false;
  }
  if (y.size() != 4) {
    why = "Das Jahr muss vierstellig sein (TT.MM.JJJJ).";
    return false;
  }
  // stoi cannot overflow here: the parts are all digits, at most two, two and four of them.
  const int day = std::stoi(std::string(d)), month = std::stoi(std::string(m)), year = std::stoi(std::string(y));
  // Years below 100 would be read as 19xx or 20xx; later than 2100 cannot be stored.
  if (month < 1 || month > 12 || year < 100 || year > 2100 || day < 1 || day > CDate::DaysInMonth(month, year)) {
    why = std::string("Das Datum ") + std::string(text) + std::string(" gibt es nicht."_cp);
    return false;
  }
  return date.Set(day, month, year);
}

}  // namespace

// The first line a file must have, byte for byte, and the first line written: Nummer, the eight
// texts in kAddressTexts order and the two dates.
const char* const kCsvHeader =
    "Nummer;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Einlieferungsdatum;Angelegt;Gedruckt";

// Empty for an encoding that can be read; otherwise a message for the user, with the line where it
// was found when there is one.
std::string CsvEncodingFault(const text::FileEncoding& encoding) {
  using Kind = text::FileEncoding::Kind;
  switch (encoding.kind) {
    case Kind::kUtf8:
    case Kind::kCp1252:
      return {};
    case Kind::kBadUtf8:
      return Line(static_cast<size_t>(encoding.line)) +
             std::string(
                 ": Die Zeile ist kein gültiges UTF-8, obwohl die Datei mit der UTF-8-Kennung (BOM) "
                 "beginnt."_cp);
    case Kind::kMixed:
      return Line(static_cast<size_t>(encoding.line)) + ": Die Zeile ist in " +
             (encoding.firstIsUtf8 ? "Codepage 1252 (ANSI)" : "UTF-8") + " geschrieben, Zeile " +
             std::to_string(encoding.firstLine) + " aber in " +
             (encoding.firstIsUtf8 ? "UTF-8" : "Codepage 1252 (ANSI)") +
             ". Bitte die ganze Datei in einer Kodierung speichern.";
    case Kind::kUtf16:
    case Kind::kUtf32:
      return std::string("Die Datei ist in ") + (encoding.kind == Kind::kUtf16 ? "UTF-16" : "UTF-32") +
             " gespeichert. Bitte als UTF-8 oder Codepage 1252 (ANSI) speichern.";
  }
  return {};
}

// Appends one row: the number, the eight texts as CSV fields in column order, Angelegt and
// Gedruckt as CDate formats them, and LF.
void AppendAddressCsvRow(std::string& row, const Address& r, bool replaceControls, CsvEncoding encoding) {
  // 16 bytes hold any int32, the longest being the 11 characters of -2147483648.
  char number[16];
  const auto written = std::to_chars(number, number + sizeof number, r.Nummer);
  row.append(number, written.ptr);
  for (const AddressText& text : kAddressTexts) {
    row += ';';
    text::AppendCsvTextField(row, r.*text.member, {encoding == CsvEncoding::kUtf8, replaceControls});
  }
  row += ';';
  r.Angelegt.AppendFormatted(row);
  row += ';';
  r.Gedruckt.AppendFormatted(row);
  row += '\n';
}

std::string AddressCsvRow(const Address& r, bool replaceControls, CsvEncoding encoding) {
  std::string row;
  AppendAddressCsvRow(row, r, replaceControls, encoding);
  return row;
}

// walk calls the visitor once per stored address and returns false when the store could not be
// read; sink gets the text in blocks of at least 64 KiB, the last one smaller.
bool WriteAddressCsv(const std::function<bool(const AddressVisitor&)>& walk,
                     const std::function<void(std::string_view)>& sink, size_t& count, CsvEncoding encoding, bool mark,
                     bool replaceControls) {
  constexpr size_t kBlock = 64 * 1024;
  // The header starts the first block, so a store without addresses still gives a file with its
  // header.
  std::string block = std::string(mark ? kUtf8Mark : "") + kCsvHeader + "\n";
  block.reserve(kBlock + 4096);
  count = 0;
  const bool read = walk([&](const Address& address) {
    AppendAddressCsvRow(block, address, replaceControls, encoding);
    ++count;
    if (block.size() >= kBlock) {
      sink(block);
      block.clear();
    }
    return true;
  });
  // The last block, perhaps only the header, is sent only when the walk succeeded; blocks sent
  // before stay sent.
  if (read) sink(block);
  return read;
}

// Today's date is taken once, so every row of one reader without Angelegt gets the same day.
CsvAddressReader::CsvAddressReader(std::streambuf& in, bool lfLineEnds, bool utf8) : reader_(in, ';'), utf8_(utf8) {
  today_.SetToday();
  // A file with LF line ends never splits a row at a lone CR: that one is refused outside quotes
  // (and kept as text inside them); a file of lone CRs ends its lines with them.
  if (lfLineEnds) reader_.SetLineEnd(text::CsvReader::LineEnd::kLf);
}

// Loops over records until it can return one address, the end, or a fault with its message in
// error; the first record must be the header and each later row is checked field by field.
CsvAddressReader::Result CsvAddressReader::Next(Address& record, std::string& error,
                                                text::LetterReplacements* replaced) {
  text::CsvReader& reader = reader_;
  const auto headerError = [] {
    return "Zeile 1: Die erste Zeile muss die Kopfzeile sein: " + std::string(kCsvHeader);
  };
  for (;;) {
    const text::CsvReader::Result result = reader.Next();
    // An empty input is a fault rather than zero addresses.
    if (result == text::CsvReader::Result::kEnd) {
      if (!header_) return Result::kEnd;
      error = headerError();
      return Result::kFault;
    }
    if (result == text::CsvReader::Result::kError) {
      const std::string line = Line(static_cast<size_t>(reader.ErrorLine()));
      switch (reader.GetError()) {
        case text::CsvReader::Error::kUnclosedQuote:
          error = line + std::string(": Ein Anführungszeichen wird nicht geschlossen."_cp);
          break;
        case text::CsvReader::Error::kTextAfterQuote:
          error = line +
                  std::string(": Nach einem schließenden Anführungszeichen muss \";\" oder das Zeilenende folgen."_cp);
          break;
        case text::CsvReader::Error::kBareCr:
          error = line + std::string(
                             ": Die Zeile enthält ein einzelnes Wagenrücklaufzeichen (CR) außerhalb von "
                             "Anführungszeichen; die übrigen Zeilen enden mit LF."_cp);
          break;
        case text::CsvReader::Error::kRecordTooLong:
        case text::CsvReader::Error::kNone:
          // So long a first line is no header; a later row that long has fields far too long.
          error = header_ ? headerError() : line + std::string(": Die Zeile ist zu lang."_cp);
          break;
      }
      return Result::kFault;
    }
    const size_t fieldCount = reader.FieldCount();
    // Blank lines are left out; the header must be the first line.
    if (!header_ && fieldCount == 1 && reader.Field(0).empty()) continue;
    if (header_) {
      std::string names;
      for (size_t f = 0; f < fieldCount; ++f) names += (f ? ";" : "") + reader.Field(f);
      // RecordLine must be 1, so even a blank line before the header makes the file faulty.
      if (reader.RecordLine() != 1 || fieldCount != kCsvFieldCount || names != kCsvHeader) {
        error = headerError();
        return Result::kFault;
      }
      header_ = false;
      continue;
    }
    const size_t rowLine = static_cast<size_t>(reader.RecordLine());
    if (fieldCount != kCsvFieldCount) {
      error =
          Line(rowLine) + ": " + std::to_string(fieldCount) + " Felder statt " + std::to_string(kCsvFieldCount) + ".";
      return Result::kFault;
    }
    const auto field = [&reader](size_t f) -> const std::string& { return reader.Field(f); };
    const std::string& nummer = field(0);
    int32_t given = 0;
    // An empty Nummer leaves 0; anything else must be a whole int32 with nothing after it, so
    // "12a" or "99999999999" fails.
    const auto parsed = std::from_chars(nummer.data(), nummer.data() + nummer.size(), given);
    if (!nummer.empty() && (parsed.ec != std::errc() || parsed.ptr != nummer.data() + nummer.size())) {
      error = Line(rowLine) + ", Feld Nummer: " + text::FromUtf8Lossy(nummer) + " ist keine Zahl.";
      return Result::kFault;
    }
    record = Address();
    // Negative numbers become 0: "-5" is stored as 0, like an address the store has not numbered
    // yet.
    record.Nummer = std::max(given, int32_t{0});
    record.Angelegt = today_;
    // The texts in the order of the columns after "Nummer", each with room for its terminator,
    // as both stores keep them.
    for (size_t t = 0; t < kAddressTexts.size(); ++t) {
      const AddressText& text = kAddressTexts[t];
      // MaxChars gives 39 for Name, 29 for Land, 27 for Verwendung.
      const size_t width = MaxChars(text);
      // Composed only for a fault: this runs for every text of every row.
      const auto where = [&] { return Line(rowLine) + ", Feld " + text.name + ": "; };
      std::string& cp1252 = record.*text.member;
      char32_t refused = 0;
      if (!utf8_) {
        cp1252 = field(t + 1);
        // The five bytes the code page leaves unassigned: the file is neither UTF-8 nor code page 1252.
        const size_t bad = cp1252.find_first_of("\x81\x8D\x8F\x90\x9D");
        if (bad != std::string::npos) {
          char code[8];
          std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(cp1252[bad]));
          error = where() + "Das Byte " + code +
                  " ist weder UTF-8 noch ein Zeichen der Codepage 1252 (ANSI). Bitte die Datei als UTF-8 oder "
                  "Codepage 1252 speichern.";
          return Result::kFault;
        }
      }
      // A zero byte would silently end the stored text.
      if ((utf8_ && !text::ConvertToCp1252(field(t + 1), cp1252, replaced, refused)) ||
          cp1252.find('\0') != std::string::npos) {
        if (refused) {
          char code[16];
          std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
          error = where() + std::string("Das Zeichen "_cp) + code +
                  std::string(" kann nicht gespeichert werden (nicht in Codepage 1252)."_cp);
        } else {
          error = where() + std::string("Der Text enthält ein Zeichen, das nicht gespeichert werden kann."_cp);
        }
        return Result::kFault;
      }
      // A leading apostrophe is dropped when text::LooksLikeFormula accepts the text; this comes
      // before the length check, so it does not count toward the width.
      if (cp1252.size() > 1 && cp1252[0] == '\'' && text::LooksLikeFormula(cp1252)) cp1252.erase(0, 1);
      if (cp1252.size() > width) {
        error = where() + std::string("Der Text ist länger als "_cp) + std::to_string(width) + " Zeichen.";
        return Result::kFault;
      }
    }
    const struct {
      const char* name;
      CDate* date;
    } dates[] = {{"Angelegt", &record.Angelegt}, {"Gedruckt", &record.Gedruckt}};
    // Fields 9 and 10 are the two date columns after the eight texts.
    for (size_t d = 0; d < 2; ++d) {
      const std::string& value = field(9 + d);
      if (value.empty()) continue;  // Angelegt stays today, Gedruckt stays empty
      CDate date;
      std::string why;
      if (!ParseCsvDate(value, date, why)) {
        error = Line(rowLine) + ", Feld " + dates[d].name + ": " + why;
        return Result::kFault;
      }
      *dates[d].date = date;
    }
    return Result::kAddress;
  }
}

// On any fault records stays empty and error holds the message, as built is moved into records
// only at the end.
bool AddressesFromCsv(std::string_view content, std::vector<Address>& records, std::string& error,
                      text::LetterReplacements* replaced) {
  records.clear();
  // Encoding detection reads from a stream, so the text is copied into one; parsing then works on
  // the view itself.
  std::istringstream whole{std::string(content)};
  const text::FileEncoding encoding = text::DetectFileEncoding(whole);
  error = CsvEncodingFault(encoding);
  if (!error.empty()) return false;
  if (encoding.bom) content.remove_prefix(3);
  text::MemoryBuffer in(content);
  CsvAddressReader reader(in, encoding.lfLines, encoding.kind == text::FileEncoding::Kind::kUtf8);
  std::vector<Address> built;
  for (;;) {
    Address& record = built.emplace_back();
    switch (reader.Next(record, error, replaced)) {
      case CsvAddressReader::Result::kAddress:
        continue;
      case CsvAddressReader::Result::kFault:
        return false;
      case CsvAddressReader::Result::kEnd:
        built.pop_back();
        records = std::move(built);
        return true;
    }
  }
}

// Opens path_, decides the encoding, then seeks to the first byte after any byte-order mark and
// puts a new reader there; kChecked means rows can be read.
CsvAddressFile::Status CsvAddressFile::Start(std::string& error) {
  const settings::OpenedFile opened = stream_.Open(path_);
  switch (opened.status) {
    case settings::OpenStatus::kOpened:
      break;
    case settings::OpenStatus::kMissing:
      return Status::kMissing;
    case settings::OpenStatus::kNotRegular:
      return Status::kNotRegular;
    case settings::OpenStatus::kFailed:
      return Status::kUnreadable;
  }
  // The encoding, the byte-order mark and the line ends are decided from the whole file.
  const text::FileEncoding encoding = text::DetectFileEncoding(stream_);
  // A read failure during detection would look like the end of a shorter file, so it is checked
  // here.
  if (stream_.ReadFailed()) return Status::kUnreadable;
  error = CsvEncodingFault(encoding);
  if (!error.empty()) {
    stream_.Close();
    return Status::kFaulty;
  }
  lfLineEnds_ = encoding.lfLines;
  std::streambuf& in = *stream_.rdbuf();
  const std::streampos start(encoding.bom ? 3 : 0);
  // Detection has read the stream to its end; this seek through Buffer::seekpos drops the buffered
  // block and starts again.
  if (in.pubseekpos(start) != start) return Status::kUnreadable;
  reader_ = std::make_unique<CsvAddressReader>(in, lfLineEnds_, encoding.kind == text::FileEncoding::Kind::kUtf8);
  return Status::kChecked;
}

// First pass: counts the rows in count_ and collects replacements in replaced_, then closes the
// file; clearing started_ makes the next Next reopen it.
CsvAddressFile::Status CsvAddressFile::Check(std::string& error) {
  count_ = 0;
  replaced_ = text::LetterReplacements();
  started_ = false;
  const Status opened = Start(error);
  if (opened != Status::kChecked) return opened;
  Address record;
  for (;;) {
    switch (reader_->Next(record, error, &replaced_)) {
      case CsvAddressReader::Result::kAddress:
        ++count_;
        continue;
      case CsvAddressReader::Result::kFault: {
        count_ = 0;
        // A failed read ends the data early and may surface as a parse fault, such as an unclosed
        // quote, so ReadFailed decides the status.
        const bool failed = stream_.ReadFailed();
        stream_.Close();
        return failed ? Status::kUnreadable : Status::kFaulty;
      }
      case CsvAddressReader::Result::kEnd:
        break;
    }
    break;
  }
  const bool failed = stream_.ReadFailed();
  stream_.Close();
  // A failed read after the last parsed row could hide rows, so the count is not kept.
  if (failed) count_ = 0;
  return failed ? Status::kUnreadable : Status::kChecked;
}

// Second pass after Check: fills addresses with up to max rows per call and returns true with an
// empty vector once the file is done; given_ counts rows against count_ to catch a changed file.
bool CsvAddressFile::Next(size_t max, std::vector<Address>& addresses, std::string& error) {
  addresses.clear();
  const std::string changed =
      "Die Datei " + text::FromUtf8Lossy(path_) + std::string(" wurde während des Imports geändert."_cp);
  if (!started_) {
    given_ = 0;
    std::string fault;
    if (Start(fault) != Status::kChecked) {
      // An empty fault means Start could not open or read the file; a message means its encoding
      // is now refused, so the file changed since Check.
      error = fault.empty() ? "Die Datei " + text::FromUtf8Lossy(path_) + " kann nicht gelesen werden."
                            : changed + " " + fault;
      return false;
    }
    started_ = true;
  }
  // reader_ is reset when the end was reached, so later calls return true with no addresses.
  if (!reader_) return true;  // read to the end
  Address record;
  while (addresses.size() < max) {
    std::string fault;
    const CsvAddressReader::Result result = reader_->Next(record, fault);
    // Checked before the result, as a failed read shows up as the end or as a fault.
    if (stream_.ReadFailed()) {
      error = "Die Datei " + text::FromUtf8Lossy(path_) + " kann nicht gelesen werden.";
      return false;
    }
    if (result == CsvAddressReader::Result::kFault) {
      error = changed + " " + fault;
      return false;
    }
    if (result == CsvAddressReader::Result::kEnd) {
      reader_.reset();
      stream_.Close();
      if (given_ != count_) {
        error = changed;
        return false;
      }
      break;
    }
    // More rows than counted: refused before the extra row is handed out.
    if (++given_ > count_) {
      error = changed;
      return false;
    }
    addresses.push_back(record);
  }
  return true;
}

// Drops the reader and closes the file; the next Next reopens it and given_ starts at 0 again.
bool CsvAddressFile::Rewind(std::string&) {
  reader_.reset();
  stream_.Close();
  started_ = false;
  return true;
}

}  // namespace store
