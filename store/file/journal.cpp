#include "store/file/journal.h"

#include <array>
#include <cstring>

namespace store {

namespace {

constexpr char kHead[4] = {'B', 'V', 'J', 'R'};
constexpr char kTail[4] = {'B', 'V', 'J', 'E'};
constexpr uint32_t kTextsOffset = 64;
constexpr uint32_t kCrcOffset = kJournalRowBytes - 8;

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

uint32_t RowCrc(const uint8_t* bytes) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < kCrcOffset; ++i) {
    const uint8_t b = (i >= kJournalStateOffset && i < kJournalStateOffset + kJournalStateBytes) ? 0 : bytes[i];
    c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  }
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
  return "—";
}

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
    if (at + 2 + text->size() > kCrcOffset) return false;
    Put<uint16_t>(bytes, at, static_cast<uint16_t>(text->size()));
    std::memcpy(bytes + at + 2, text->data(), text->size());
    at += 2 + static_cast<uint32_t>(text->size());
  }
  if (at + 4 <= kCrcOffset) {
    Put<uint32_t>(bytes, at, row.reprintOf);
  } else if (row.reprintOf != 0) {
    return false;
  }
  Put<uint32_t>(bytes, kCrcOffset, RowCrc(bytes));
  std::memcpy(bytes + kCrcOffset + 4, kTail, 4);
  return true;
}

bool DecodeJournalRow(const uint8_t* bytes, JournalRow& row) {
  if (std::memcmp(bytes, kHead, 4) != 0 || std::memcmp(bytes + kCrcOffset + 4, kTail, 4) != 0) return false;
  if (Get<uint32_t>(bytes, kCrcOffset) != RowCrc(bytes)) return false;
  const uint8_t state = bytes[kJournalStateOffset];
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
  uint32_t at = kTextsOffset;
  for (std::string* text : Texts(row)) {
    if (at + 2 > kCrcOffset) return false;
    const uint16_t size = Get<uint16_t>(bytes, at);
    if (at + 2 + size > kCrcOffset) return false;
    text->assign(reinterpret_cast<const char*>(bytes + at + 2), size);
    at += 2 + size;
  }
  row.reprintOf = at + 4 <= kCrcOffset ? Get<uint32_t>(bytes, at) : 0;
  return true;
}

}  // namespace store
