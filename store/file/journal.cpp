/*
 * Turns a JournalRow into the fixed row of journal.h's layout and back. Encoding puts the numbers
 * at fixed offsets, the eleven texts length-prefixed from byte 64, the reprint number where room
 * is left, then checksum and tail mark; decoding checks head, tail, checksum and the state and
 * kind ranges before taking anything. The checksum sees the six payment state bytes as zeros,
 * which lets EncodeJournalState rewrite them in a stored row.
 */
#include "store/file/journal.h"

#include <array>
#include <cstring>

namespace store {

namespace {

constexpr char kHead[4] = {'B', 'V', 'J', 'R'};
constexpr char kTail[4] = {'B', 'V', 'J', 'E'};
constexpr uint32_t kTextsOffset = 64;
// Byte 1016: texts and the reprint number must end by here; checksum and tail fill the last eight
// bytes.
constexpr uint32_t kCrcOffset = kJournalRowBytes - 8;

// CRC-32 (the polynomial of zip and PNG), eight bytes a step: a read of the whole journal checks
// every row, and a byte a step made that the most of its time.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the usual byte-at-a-time table; table t is table t−1 run through one more zero byte,
// which lets CrcBytes fold eight bytes with eight lookups.
CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    for (size_t t = 1; t < 8; ++t) tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
  }
  return tables;
}

uint32_t CrcBytes(const CrcTables& t, uint32_t c, const uint8_t* p, size_t n) {
  for (; n >= 8; p += 8, n -= 8) {
    // The bytes in file order, whatever the machine's byte order.
    const uint32_t one = c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    const uint32_t two = uint32_t{p[4]} | uint32_t{p[5]} << 8 | uint32_t{p[6]} << 16 | uint32_t{p[7]} << 24;
    c = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^ t[4][one >> 24] ^ t[3][two & 0xFF] ^
        t[2][(two >> 8) & 0xFF] ^ t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
  }
  // Fewer than eight bytes left are taken one at a time with table 0.
  for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c;
}

// Three pieces in file order: bytes 0-17, six zeros in place of 18-23, then 24-1015; started at
// all ones and inverted at the end, as CRC-32 is.
uint32_t RowCrc(const uint8_t* bytes) {
  static const CrcTables tables = MakeCrcTables();
  // Built once on the first call and shared by every later one.
  static constexpr uint8_t kZeros[kJournalStateBytes] = {};
  constexpr uint32_t kAfterState = kJournalStateOffset + kJournalStateBytes;
  uint32_t c = CrcBytes(tables, 0xFFFFFFFFu, bytes, kJournalStateOffset);
  c = CrcBytes(tables, c, kZeros, kJournalStateBytes);
  c = CrcBytes(tables, c, bytes + kAfterState, kCrcOffset - kAfterState);
  return c ^ 0xFFFFFFFFu;
}

template <typename T>
void Put(uint8_t* bytes, uint32_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof value);
}
template <typename T>
T Get(const uint8_t* bytes, uint32_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// This order is the order on disk; the encoder and both decoders walk the same list, so a text's
// place in it fixes where its bytes lie.
template <typename Row>
auto Texts(Row& row) {
  return std::array{&row.workstation, &row.name,        &row.name2, &row.strasse, &row.stadt,    &row.land,
                    &row.verwendung,  &row.verwendung2, &row.datum, &row.output,  &row.batchFile};
}

}  // namespace

const char* PaymentStateText(PaymentState state) {
  switch (state) {
    case PaymentState::kOpen:
      return "offen";
    case PaymentState::kPaid:
      return "bezahlt";
    case PaymentState::kReturned:
      return "zurück";
    case PaymentState::kNone:
      break;
  }
  // PaymentState::kNone, and any value outside the enum, gives a dash.
  return "—";
}

// Byte 0 is the state, byte 1 stays zero, bytes 2-5 hold the paid date.
void EncodeJournalState(PaymentState state, int32_t paidDate, uint8_t* bytes) {
  std::memset(bytes, 0, kJournalStateBytes);
  bytes[0] = static_cast<uint8_t>(state);
  std::memcpy(bytes + 2, &paidDate, sizeof paidDate);
}

bool EncodeJournalRow(const JournalRow& row, uint8_t* bytes) {
  std::memset(bytes, 0, kJournalRowBytes);
  std::memcpy(bytes, kHead, 4);
  Put<uint32_t>(bytes, 4, row.lfd);
  Put<int64_t>(bytes, 8, row.time);
  bytes[16] = static_cast<uint8_t>(row.kind);
  bytes[17] = row.toFile ? 1 : 0;
  EncodeJournalState(row.state, row.paidDate, bytes + kJournalStateOffset);
  Put<int64_t>(bytes, 24, row.amountCents);
  Put<int64_t>(bytes, 32, row.feeCents);
  Put<int64_t>(bytes, 40, row.totalCents);
  Put<int32_t>(bytes, 48, row.nummer);
  Put<int32_t>(bytes, 52, row.jobId);
  Put<uint32_t>(bytes, 56, row.batchLine);
  Put<uint32_t>(bytes, 60, row.parcelLfd);
  uint32_t at = kTextsOffset;
  for (const std::string* text : Texts(row)) {
    // The texts plus their 22 length bytes must end by 1016: they fit while their lengths add up
    // to at most 930 (64 + 22 + 930 = 1016).
    if (at + 2 + text->size() > kCrcOffset) return false;
    Put<uint16_t>(bytes, at, static_cast<uint16_t>(text->size()));
    std::memcpy(bytes + at + 2, text->data(), text->size());
    at += 2 + static_cast<uint32_t>(text->size());
  }
  // With 927 to 930 bytes of text no room is left for the reprint number, so encoding succeeds
  // then only while reprintOf is 0.
  if (at + 4 <= kCrcOffset) {
    Put<uint32_t>(bytes, at, row.reprintOf);
  } else if (row.reprintOf != 0) {
    return false;
  }
  // The checksum goes in last, over the finished bytes.
  Put<uint32_t>(bytes, kCrcOffset, RowCrc(bytes));
  std::memcpy(bytes + kCrcOffset + 4, kTail, 4);
  return true;
}

bool DecodeJournalRowNumbers(const uint8_t* bytes, JournalRow& row) {
  if (std::memcmp(bytes, kHead, 4) != 0 || std::memcmp(bytes + kCrcOffset + 4, kTail, 4) != 0) return false;
  if (Get<uint32_t>(bytes, kCrcOffset) != RowCrc(bytes)) return false;
  const uint8_t state = bytes[kJournalStateOffset];
  // Values outside these ranges are refused even when the checksum agrees.
  if (state > static_cast<uint8_t>(PaymentState::kReturned) || bytes[16] > 4) return false;
  row.lfd = Get<uint32_t>(bytes, 4);
  row.time = Get<int64_t>(bytes, 8);
  row.kind = bytes[16];
  row.toFile = bytes[17] != 0;
  row.state = static_cast<PaymentState>(state);
  row.paidDate = Get<int32_t>(bytes, kJournalStateOffset + 2);
  row.amountCents = Get<int64_t>(bytes, 24);
  row.feeCents = Get<int64_t>(bytes, 32);
  row.totalCents = Get<int64_t>(bytes, 40);
  row.nummer = Get<int32_t>(bytes, 48);
  row.jobId = Get<int32_t>(bytes, 52);
  row.batchLine = Get<uint32_t>(bytes, 56);
  row.parcelLfd = Get<uint32_t>(bytes, 60);
  // The texts' lengths must stay inside the row; where they end the reprint pointer may follow.
  uint32_t at = kTextsOffset;
  for (size_t i = 0; i < Texts(row).size(); ++i) {
    if (at + 2 > kCrcOffset) return false;
    const uint16_t size = Get<uint16_t>(bytes, at);
    if (at + 2 + size > kCrcOffset) return false;
    at += 2 + size;
  }
  // Same rule as encoding: fewer than four bytes left after the texts read as no reprint.
  row.reprintOf = at + 4 <= kCrcOffset ? Get<uint32_t>(bytes, at) : 0;
  return true;
}

bool DecodeJournalRow(const uint8_t* bytes, JournalRow& row) {
  if (!DecodeJournalRowNumbers(bytes, row)) return false;
  uint32_t at = kTextsOffset;
  // The numbers call above has already checked these lengths; this pass copies the texts out.
  for (std::string* text : Texts(row)) {
    if (at + 2 > kCrcOffset) return false;
    const uint16_t size = Get<uint16_t>(bytes, at);
    if (at + 2 + size > kCrcOffset) return false;
    text->assign(reinterpret_cast<const char*>(bytes + at + 2), size);
    at += 2 + size;
  }
  return true;
}

}  // namespace store
