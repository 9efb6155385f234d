#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "settings/folders.h"
#include "store/file/address_record.h"
#include "store/file/address_search.h"
#include "store/search_form.h"
#include "tests/unit/store/store_test_util.h"
#include "text/cp1252.h"

namespace {

class RecordedProgress : public store::ProgressIndicator {
 public:
  RecordedProgress() { store::SetProgressIndicator(this); }
  ~RecordedProgress() override { store::SetProgressIndicator(nullptr); }
  bool StartProgress(uint32_t total) override {
    calls.push_back(-static_cast<int64_t>(total) - 1);
    return true;
  }
  void StepProgress(uint32_t index) override { calls.push_back(index); }
  void EndProgress() override { calls.push_back(-1); }
  std::vector<int64_t> calls;
};

std::string StoredBytes(CAddressRecord& r) {
  CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
  r.Exchange(buffer);
  return std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Position());
}

// Everything a search leaves behind: the hits (stored bytes, in order), the index, the file,
// the messages and the progress calls.
struct Outcome {
  std::vector<uint32_t> dnrs;
  std::vector<std::string> hits;
  std::vector<int32_t> index;
  std::string file;
  std::vector<std::string> errors, warnings;
  std::vector<int64_t> progress;
  bool failed = false;
};

class AddressSearchTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;

  void WriteFile(const std::string& bytes) {
    std::ofstream(GetDataFilePath("formadr.dat"), std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadFile() {
    std::ifstream in(GetDataFilePath("formadr.dat"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs one search on a fresh copy of the file; `fast` picks CAddressSearch, else Iterate + Matches.
  Outcome Run(const std::string& bytes, const std::string& term, bool fast, int stopAfter = -1) {
    WriteFile(bytes);
    Outcome o;
    {
      RecordedMessages messages;
      RecordedProgress progress;
      auto file = MakeAddressFile();
      CAddressRecord r;
      const auto hit = [&] {
        o.dnrs.push_back(r.Dnr);
        o.hits.push_back(StoredBytes(r));
        if (static_cast<int>(o.hits.size()) == stopAfter) file->StopIteration();
      };
      if (fast) {
        CAddressSearch search(term, *file);
        while (search.Next(r)) hit();
      } else {
        store::Address address;
        while (file->Iterate(r, false)) {
          ToAddress(r, address);
          if (store::AddressMatches(address, term)) hit();
        }
      }
      o.failed = file->LastIterationFailed();
      o.index = file->GetIndex();
      o.errors = messages.errors;
      o.warnings = messages.warnings;
      o.progress = progress.calls;
    }
    o.file = ReadFile();
    return o;
  }

  void ExpectSame(const std::string& bytes, const std::string& term, int stopAfter = -1) {
    SCOPED_TRACE("term \"" + text::ToUtf8(term) + "\"");
    const Outcome simple = Run(bytes, term, false, stopAfter);
    const Outcome fast = Run(bytes, term, true, stopAfter);
    EXPECT_EQ(fast.dnrs, simple.dnrs);
    EXPECT_TRUE(fast.hits == simple.hits);
    EXPECT_EQ(fast.index, simple.index);
    EXPECT_TRUE(fast.file == simple.file);
    EXPECT_EQ(fast.errors, simple.errors);
    EXPECT_EQ(fast.warnings, simple.warnings);
    EXPECT_EQ(fast.progress, simple.progress);
    EXPECT_EQ(fast.failed, simple.failed);
  }
};

// Letters with all their case partners, umlauts and the few capitals that lie outside the usual
// 0x20 distance in the code page, digits, space and punctuation.
const std::string kAlphabet =
    "aAbBeEkKoOsSuUzZ \xE4\xC4\xF6\xD6\xFC\xDC\xDF\x8A\x9A\x8C\x9C\x8E\x9E\x9F\xFF\xE0\xC0\xE9\xC9\xFE\xDE"
    "0123.-\x80\x10\x30";

std::string RandomText(std::mt19937& random, size_t maxLength) {
  std::uniform_int_distribution<size_t> length(0, maxLength);
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::string text(length(random), ' ');
  for (char& c : text) c = kAlphabet[pick(random)];
  return text;
}

// A field filled completely with text, then a shorter one written over it: the rest stays
// behind the zero byte, as in a record whose text was shortened.
template <size_t kWidth>
void FillWithLeftovers(std::mt19937& random, char (&field)[kWidth]) {
  const std::string full = RandomText(random, kWidth);
  std::memcpy(field, full.data(), full.size());
  if (random() % 4 == 0) {
    // No zero byte at all: the text runs to the field's end.
    if (full.size() == kWidth) return;
  }
  SetFieldText(field, kWidth, RandomText(random, kWidth - 1));
}

std::string RandomFile(std::mt19937& random, int records) {
  std::string bytes;
  for (int i = 0; i < records; ++i) {
    CAddressRecord r;
    r.Belegt = 1;
    r.Nummer = i + 1;
    r.Extern = i + 1;
    FillWithLeftovers(random, r.Name);
    FillWithLeftovers(random, r.Name2);
    FillWithLeftovers(random, r.Strasse);
    FillWithLeftovers(random, r.Stadt);
    FillWithLeftovers(random, r.Land);
    FillWithLeftovers(random, r.Verwendung);
    FillWithLeftovers(random, r.Verwendung2);
    FillWithLeftovers(random, r.Einlieferungsdatum);
    FillWithLeftovers(random, r.Reserve);
    switch (random() % 16) {
      case 0:
        r.Belegt = 0;
        break;  // deleted: its texts stay in the file
      case 1:
        r.Belegt = 2;
        break;
      case 2:
        r.Nummer = -7;
        break;
      case 3:
        r.Extern = 1000000;
        break;
      case 4:
        std::memset(r.Name, 'K', sizeof r.Name);
        break;
      case 5:
        r.Typ = -1;
        break;
      case 6:
        r.Symbol = 1000;
        break;
      case 7:
        r.Belegt = -1;
        break;
      default:
        break;
    }
    bytes += StoredBytes(r);
  }
  return bytes;
}

// Terms taken from the file: pieces of stored bytes (within a text, across two texts, across two
// records, behind a zero byte), lower-cased as the caller would, or spelled out (ä as ae, ß as ss)
// and then begun or ended inside such a pair.
std::vector<std::string> TermsFrom(std::mt19937& random, const std::string& bytes, int count) {
  std::vector<std::string> terms{
      "",   "k",  "\xFF", "\x9A", "a",  "AB", std::string("a\0b", 3), std::string(41, 'k'), "e", "s", "u", "ae", "oe",
      "ss", "ue", "ea",   "se",   "es", "eu"};
  std::uniform_int_distribution<size_t> at(0, bytes.size() - 2);
  std::uniform_int_distribution<size_t> length(1, 6);
  for (int i = 0; i < count; ++i) {
    const size_t start = at(random);
    std::string piece = bytes.substr(start, length(random));
    if (piece.find('\0') != std::string::npos && random() % 2) piece.erase(piece.find('\0'));
    if (piece.empty()) continue;
    terms.push_back(text::Lower(piece));
    if (random() % 2) {
      std::string spelled = store::SearchForm(piece);
      if (spelled.size() > 1 && random() % 2) spelled.erase(0, 1);
      if (spelled.size() > 1 && random() % 2) spelled.pop_back();
      terms.push_back(spelled);
    }
  }
  return terms;
}

TEST_F(AddressSearchTest, FindsWhatIterateAndMatchesFind) {
  std::mt19937 random(20261215);
  for (const int records : {0, 1, 7, 900, 1700}) {
    SCOPED_TRACE(records);
    const std::string bytes = RandomFile(random, records);
    for (const std::string& term : TermsFrom(random, bytes, records ? 25 : 0)) ExpectSame(bytes, term);
  }
}

TEST_F(AddressSearchTest, ShortLastRecordAndStopAfterAHit) {
  std::mt19937 random(7);
  std::string bytes = RandomFile(random, 1000);
  bytes.resize(bytes.size() - 200);  // the last record is cut short
  for (const std::string& term : TermsFrom(random, bytes, 10)) {
    ExpectSame(bytes, term);
    ExpectSame(bytes, term, 3);
  }
}

// Known answers, so that a fault shared with Matches shows too.
TEST_F(AddressSearchTest, FindsTermsOnlyWithinOneText) {
  CAddressRecord a;
  a.Belegt = 1;
  a.Nummer = 1;
  a.SetName(
      "M\xDCLLER Stra\xDF"
      "e");
  a.SetName2("Kunde");
  a.SetLand(std::string(29, 'x'));
  std::memcpy(a.Strasse, "alt und lang", 13);
  a.SetStrasse("neu");  // "und lang" stays behind the zero byte
  // No zero byte: each runs to its field's end, the two lie next to each other in the record.
  std::memset(a.Verwendung, 'w', sizeof a.Verwendung);
  std::memset(a.Verwendung2, 'v', sizeof a.Verwendung2);
  CAddressRecord b;
  b.Belegt = 1;
  b.Nummer = 2;
  b.SetName(
      "\x8A"
      "koda \x9F"
      "lva");
  b.SetEinlieferungsdatum("01.02.2015");
  CAddressRecord deleted;
  deleted.Belegt = 0;
  deleted.Nummer = 3;
  deleted.SetName("m\xFCller");
  CAddressRecord sharpS;
  sharpS.Belegt = 1;
  sharpS.Nummer = 4;
  sharpS.SetName(
      "Schlo\xDF"
      "hotel");
  sharpS.SetStrasse("GROSSE STRASSE 1");
  std::string bytes = StoredBytes(a) + StoredBytes(b) + StoredBytes(deleted) + StoredBytes(sharpS);
  WriteFile(bytes);

  const struct {
    std::string term;
    std::vector<uint32_t> dnrs;
  } cases[] = {
      {"m\xFCller", {0}},  // umlaut in either case, deleted record left out
      {"stra\xDF"
       "e",
       {0, 3}},        // at the text's end, and as ss
      {"kunde", {0}},  // a whole text
      {"neu", {0}},
      {"lang", {}},      // behind the zero byte
      {"neukunde", {}},  // across two texts
      {"wv", {}},
      {std::string(28, 'v'), {0}},  // a text without zero byte
      {std::string(29, 'v'), {}},
      {"\x9Akoda", {1}},  // capitals outside the usual distance
      {"\xFFlva", {1}},
      {"2015", {1}},
      {"", {0, 1, 3}},
      {"xxm", {}},
      // ß and ss find each other, also where the match starts or ends inside the ß.
      {"schloss", {3}},
      {"SCHLOSSHOTEL", {3}},
      {"strasse", {0, 3}},
      {"stra\xDF"
       "e 1",
       {3}},
      {"gro\xDF", {3}},
      {"sse", {0, 3}},
      {"stras", {0, 3}},
      {"ss", {0, 3}},
      {"sh", {3}},
      {"os", {3}},
      {"s", {0, 3}},
      {"strae", {}},
      {"mueller", {0}},  // ü and ue find each other as ß and ss do
      {"muler", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.term));
    auto file = MakeAddressFile();
    CAddressSearch search(c.term, *file);
    CAddressRecord r;
    std::vector<uint32_t> dnrs;
    while (search.Next(r)) dnrs.push_back(r.Dnr);
    EXPECT_EQ(dnrs, c.dnrs);
    EXPECT_EQ(file->GetIndex(), (std::vector<int32_t>{1, 2, 0, 4}));
  }
}

}  // namespace
