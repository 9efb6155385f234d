#include "store/file/address_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "store/search_form.h"
#include "text/cp1252.h"

namespace {

// text::ToLower for every byte, looked up once: a search lower-cases every text of the file.
struct LowerTable {
  char lower[256];
  LowerTable() {
    for (int c = 0; c < 256; ++c) lower[c] = text::ToLower(static_cast<char>(c));
  }
};

const LowerTable& Table() {
  static const LowerTable table;
  return table;
}

// Marks (high bit) every byte of the word that is zero; exact, no false marks.
inline uint64_t ZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Where the stored record keeps its texts, found once by storing a record whose texts are
// filled with marker bytes, so that the raw search follows Exchange rather than a copy of it.
struct StoredLayout {
  static constexpr int kTexts = 8;
  uint32_t start[kTexts] = {};
  uint32_t width[kTexts] = {};
  uint8_t textAt[CAddressRecord::kRecordSize];  // the text holding that byte, or kTexts
  uint32_t name = 0;
  bool known = false;
  StoredLayout() {
    CAddressRecord r;
    r.Clear();
    r.Angelegt.Clear();
    r.Symbol = 0;
    char* texts[kTexts] = {r.Name, r.Name2,      r.Strasse,     r.Stadt,
                           r.Land, r.Verwendung, r.Verwendung2, r.Einlieferungsdatum};
    const size_t widths[kTexts] = {CNamedRecord::kNameWidth,         CAddressRecord::kName2Width,
                                   CAddressRecord::kStrasseWidth,    CAddressRecord::kStadtWidth,
                                   CAddressRecord::kLandWidth,       CAddressRecord::kVerwendungWidth,
                                   CAddressRecord::kVerwendungWidth, CAddressRecord::kEinlieferungsdatumWidth};
    for (int t = 0; t < kTexts; ++t) std::memset(texts[t], 0xE0 + t, widths[t]);
    CRecordBuffer buffer(CAddressRecord::kRecordSize, CRecordBuffer::Direction::kStore);
    if (!buffer.IsAllocated()) return;
    r.Exchange(buffer);
    std::memset(textAt, kTexts, sizeof textAt);
    const uint8_t* bytes = buffer.Data();
    known = buffer.Position() == CAddressRecord::kRecordSize;
    for (int t = 0; t < kTexts && known; ++t) {
      const void* at = std::memchr(bytes, 0xE0 + t, CAddressRecord::kRecordSize);
      known = at != nullptr;
      if (!known) break;
      start[t] = static_cast<uint32_t>(static_cast<const uint8_t*>(at) - bytes);
      width[t] = static_cast<uint32_t>(widths[t]);
      known = start[t] + width[t] <= CAddressRecord::kRecordSize;
      for (uint32_t i = 0; known && i < width[t]; ++i) {
        known = bytes[start[t] + i] == 0xE0 + t;
        textAt[start[t] + i] = static_cast<uint8_t>(t);
      }
    }
    name = start[0];
    // The checks of Select read the numbers right behind the name and before it.
    known = known && name == 9 && name + CNamedRecord::kNameWidth + 4 <= CAddressRecord::kRecordSize;
  }
};

const StoredLayout& Layout() {
  static const StoredLayout layout;
  return layout;
}

// Whether one of the n bytes is zero; for the short stretches of one record, where a call of
// memchr costs more than the look itself.
bool HasZeroByte(const uint8_t* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (ZeroBytes(word)) return true;
  }
  for (; i < n; ++i) {
    if (p[i] == 0) return true;
  }
  return false;
}

int32_t StoredInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

int32_t StoredInt16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

// Bits in which the bytes that lower-case to c differ from c: a byte b can lower-case to c
// only if (b | mask) == (c | mask). Mostly 0x20; wider for the few letters whose capitals lie
// elsewhere in the code page.
uint8_t CaseMask(unsigned char c) {
  const LowerTable& table = Table();
  uint8_t mask = 0;
  for (int b = 0; b < 256; ++b) {
    if (static_cast<unsigned char>(table.lower[b]) == c) mask |= static_cast<uint8_t>(b ^ c);
  }
  return mask;
}

bool LowersTo(unsigned char c) {
  const LowerTable& table = Table();
  for (int b = 0; b < 256; ++b) {
    if (static_cast<unsigned char>(table.lower[b]) == c) return true;
  }
  return false;
}

#if defined(__x86_64__)
// The starts of a possible match, many at a time: the first and the last byte of the term, case
// partners included. Returns where the byte-wise rest of the scan goes on.
template <typename Check>
size_t ScanSse2(const uint8_t* bytes, size_t positions, size_t last, uint8_t firstMask, uint8_t firstValue,
                uint8_t lastMask, uint8_t lastValue, const Check& check) {
  const __m128i fm = _mm_set1_epi8(static_cast<char>(firstMask));
  const __m128i fv = _mm_set1_epi8(static_cast<char>(firstValue));
  const __m128i lm = _mm_set1_epi8(static_cast<char>(lastMask));
  const __m128i lv = _mm_set1_epi8(static_cast<char>(lastValue));
  size_t p = 0;
  for (; p + 16 <= positions; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p + last));
    const __m128i both =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fm), fv), _mm_cmpeq_epi8(_mm_or_si128(b, lm), lv));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(both));
    while (bits) {
      check(p + static_cast<size_t>(std::countr_zero(bits)));
      bits &= bits - 1;
    }
  }
  return p;
}

template <typename Check>
__attribute__((target("avx2"))) size_t ScanAvx2(const uint8_t* bytes, size_t positions, size_t last, uint8_t firstMask,
                                                uint8_t firstValue, uint8_t lastMask, uint8_t lastValue,
                                                const Check& check) {
  const __m256i fm = _mm256_set1_epi8(static_cast<char>(firstMask));
  const __m256i fv = _mm256_set1_epi8(static_cast<char>(firstValue));
  const __m256i lm = _mm256_set1_epi8(static_cast<char>(lastMask));
  const __m256i lv = _mm256_set1_epi8(static_cast<char>(lastValue));
  size_t p = 0;
  // Most blocks hold no start at all: one test for 64 positions.
  for (; p + 64 <= positions; p += 64) {
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + last));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + 32));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + 32 + last));
    const __m256i low = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a0, fm), fv),
                                         _mm256_cmpeq_epi8(_mm256_or_si256(b0, lm), lv));
    const __m256i high = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a1, fm), fv),
                                          _mm256_cmpeq_epi8(_mm256_or_si256(b1, lm), lv));
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                    uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
    while (bits) {
      check(p + static_cast<size_t>(std::countr_zero(bits)));
      bits &= bits - 1;
    }
  }
  return p;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

CAddressSearch::CAddressSearch(std::string term, CRecordFile& file) : term_(store::SearchForm(term)), file_(file) {
  loadAll_ = term_.empty();
  // A zero byte ends every text, and a byte nothing lower-cases to is in no lowered text.
  for (const char c : term_) {
    if (c == '\0' || !LowersTo(static_cast<unsigned char>(c))) loadNone_ = true;
  }
  // The longest text, each of its characters a ß.
  if (term_.size() > 2 * (CNamedRecord::kNameWidth - 1)) loadNone_ = true;
  if (!term_.empty()) {
    // A match may start at a character the search form spells out (ß as ss, ä as ae, ...), or in
    // its middle; it may end in its middle too. The masks take in every byte that can stand there.
    const auto first = static_cast<unsigned char>(term_.front());
    const auto last = static_cast<unsigned char>(term_.back());
    firstMask_ = CaseMask(first);
    lastMask_ = CaseMask(last);
    const LowerTable& table = Table();
    for (int b = 0x80; b < 256; ++b) {
      const std::string_view spelled = store::SpelledOut(static_cast<unsigned char>(table.lower[b]));
      if (spelled.empty()) continue;
      if (spelled.find(static_cast<char>(first)) != std::string_view::npos)
        firstMask_ |= static_cast<uint8_t>(b ^ first);
      if (spelled.front() == static_cast<char>(last)) lastMask_ |= static_cast<uint8_t>(b ^ last);
    }
    firstValue_ = static_cast<uint8_t>(first | firstMask_);
    lastValue_ = static_cast<uint8_t>(last | lastMask_);
    // With a character spelled out whole inside, the match is shorter than the term: where it
    // ends is not known.
    for (const std::string_view pair : {"ss", "ae", "oe", "ue"}) {
      if (term_.find(pair) != std::string::npos) lastMask_ = lastValue_ = 0xFF;
    }
    // One letter: the match starts and ends at the same byte, which may be the second letter of
    // a spelled-out character ("e" in "ä").
    if (term_.size() == 1) {
      lastMask_ = firstMask_;
      lastValue_ = firstValue_;
    }
  }
}

bool CAddressSearch::Next(CAddressRecord& record) {
  while (file_.IterateSelected(record, false, *this)) {
    if (FoundByScan(record)) return true;
    ToAddress(record, candidate_);
    if (store::AddressHoldsTerm(candidate_, term_)) return true;
  }
  return false;
}

bool CAddressSearch::FoundByScan(const CAddressRecord& record) {
  // The records of a chunk come back in file order, and the first of them is the first that
  // Select marked: that gives the chunk's first record number.
  if (!chunkFirstKnown_) {
    if (record.Dnr < firstLoaded_) return false;
    chunkFirst_ = record.Dnr - firstLoaded_;
    chunkFirstKnown_ = true;
  }
  if (record.Dnr < chunkFirst_) return false;
  const uint32_t at = record.Dnr - chunkFirst_;
  return at < verified_.size() && verified_[at];
}

void CAddressSearch::Select(const uint8_t* records, uint32_t count, uint32_t recordSize, uint8_t* load,
                            int32_t* index) {
  const StoredLayout& layout = Layout();
  chunkFirstKnown_ = false;
  firstLoaded_ = 0;
  verified_.assign(count, 0);
  if (!layout.known || recordSize != CAddressRecord::kRecordSize) {
    std::memset(load, 1, count);
    return;
  }
  // verified: the term stands in the stored texts; load adds the records to repair, whose texts
  // the repair may change, so those are compared again once loaded.
  if (loadAll_) {
    std::memset(verified_.data(), 1, count);
  } else if (!loadNone_) {
    MarkHits(records, count, verified_.data());
  }
  std::memcpy(load, verified_.data(), count);
  const uint32_t name = layout.name;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = records + size_t{i} * recordSize;
    if (static_cast<int8_t>(r[0]) != 1) {
      // Free: never returned, never repaired, no index entry.
      load[i] = 0;
      continue;
    }
    const int32_t nummer = StoredInt32(r + 1);
    const int32_t externNr = StoredInt32(r + 5);
    const int32_t typ = StoredInt16(r + name + CNamedRecord::kNameWidth);
    const int32_t symbol = StoredInt16(r + name + CNamedRecord::kNameWidth + 2);
    // The checks of IsValid: a record failing one is loaded to be repaired.
    const bool valid = nummer >= 0 && externNr >= -1 && externNr <= CNumberedRecord::kExternMax &&
                       HasZeroByte(r + name, CNamedRecord::kNameWidth) && typ >= 0 && symbol >= -1 && symbol <= 999;
    if (!valid) {
      load[i] = 1;
      verified_[i] = 0;
    }
    index[i] = nummer;
  }
  firstLoaded_ = static_cast<uint32_t>(std::find(load, load + count, 1) - load);
}

bool CAddressSearch::HitAt(const uint8_t* records, size_t position) const {
  const StoredLayout& layout = Layout();
  const size_t offset = position % CAddressRecord::kRecordSize;
  const uint8_t t = layout.textAt[offset];
  if (t == StoredLayout::kTexts) return false;
  const uint8_t* record = records + (position - offset);
  // The text ends at its first zero byte; bytes left behind it by a longer text do not count.
  if (HasZeroByte(record + layout.start[t], offset - layout.start[t])) return false;
  const size_t end = layout.start[t] + layout.width[t];
  const LowerTable& table = Table();
  // Compares the folded text from offset with the term; `half`: the match starts with the
  // second letter of a character the search form spells out.
  const auto matchFrom = [&](bool half) {
    size_t j = 0;
    for (size_t i = offset; j < term_.size(); ++i) {
      if (i >= end || record[i] == 0) return false;
      const unsigned char lowered = static_cast<unsigned char>(table.lower[record[i]]);
      const std::string_view spelled = store::SpelledOut(lowered);
      if (!spelled.empty()) {
        for (size_t k = i == offset && half ? 1 : 0; k < 2 && j < term_.size(); ++k, ++j) {
          if (term_[j] != spelled[k]) return false;
        }
      } else if (static_cast<char>(lowered) != term_[j++]) {
        return false;
      }
    }
    return true;
  };
  return matchFrom(false) ||
         (!store::SpelledOut(static_cast<unsigned char>(table.lower[record[offset]])).empty() && matchFrom(true));
}

void CAddressSearch::MarkHits(const uint8_t* records, uint32_t count, uint8_t* load) const {
  const size_t bytes = size_t{count} * CAddressRecord::kRecordSize;
  const size_t last = term_.size() - 1;
  if (bytes < term_.size()) return;
  const size_t positions = bytes - last;  // where a match can start
  size_t p = 0;
  const auto check = [&](size_t position) {
    const size_t record = position / CAddressRecord::kRecordSize;
    if (!load[record] && HitAt(records, position)) load[record] = 1;
  };
#if defined(__x86_64__)
  if (HasAvx2()) {
    p = ScanAvx2(records, positions, last, firstMask_, firstValue_, lastMask_, lastValue_, check);
  } else {
    p = ScanSse2(records, positions, last, firstMask_, firstValue_, lastMask_, lastValue_, check);
  }
#endif
  for (; p < positions; ++p) {
    if ((records[p] | firstMask_) == firstValue_ && (records[p + last] | lastMask_) == lastValue_) check(p);
  }
}
