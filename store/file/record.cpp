/*
 * Gives the buffer its block handling and gives each record class its Clear, Exchange, IsValid and
 * Repair. Every derived method calls its base first, so the stored layout is Belegt at byte 0,
 * Nummer at 1, Extern at 5, then for a named record Name at 9, Typ at 49 and Symbol at 51, 53
 * bytes in all.
 */
#include "store/file/record.h"

#include <algorithm>
#include <cstring>
#include <new>

CRecordBuffer::CRecordBuffer(size_t capacity, Direction direction)
    : owned_(new (std::nothrow) uint8_t[capacity == 0 ? 1 : capacity]()),
      data_(owned_.get()),
      capacity_(data_ ? capacity : 0),
      ownedCapacity_(capacity_),
      direction_(direction) {}

void CRecordBuffer::ResetZeroed(Direction direction) {
  data_ = owned_.get();
  capacity_ = ownedCapacity_;
  Reset(direction);
  // Zeroes the buffer's own block even in load direction, after Reset has pointed data_ back to
  // it.
  if (data_) std::memset(data_, 0, capacity_);
}

void CRecordBuffer::LoadFrom(const uint8_t* bytes, size_t capacity) {
  // Loading only reads the bytes.
  data_ = const_cast<uint8_t*>(bytes);
  capacity_ = capacity;
  Reset(Direction::kLoad);
}

std::string GetFieldText(const char* field, size_t width) { return std::string(field, FieldTextLength(field, width)); }

void SetFieldText(char* field, size_t width, std::string_view text) {
  if (width == 0) return;
  // One byte is kept for the terminator: with width 40, a 50-character text stores its first 39
  // bytes and a zero at index 39.
  const size_t n = std::min(text.size(), width - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

void CRecord::Clear() {
  Belegt = 0;
  Dnr = 0;
}

void CRecord::Exchange(CRecordBuffer& buffer) { buffer.ExchangeByte(Belegt); }

bool CRecord::IsValid() const { return Belegt == 0 || Belegt == 1; }

bool CRecord::Repair() {
  // Any nonzero Belegt, such as 7 or -1, becomes occupied. A free record stays free.
  if (Belegt != 0) Belegt = 1;
  return true;
}

void CNumberedRecord::Clear() {
  CRecord::Clear();
  Nummer = 0;
  Extern = 0;
}

void CNumberedRecord::Exchange(CRecordBuffer& buffer) {
  CRecord::Exchange(buffer);
  buffer.ExchangeInt32(Nummer);
  buffer.ExchangeInt32(Extern);
}

bool CNumberedRecord::IsValid() const {
  return CRecord::IsValid() && Nummer >= 0 && Extern >= -1 && Extern <= kExternMax;
}

bool CNumberedRecord::Repair() {
  CRecord::Repair();
  if (Nummer < -1) Nummer = 0;
  if (Extern < -1 || Extern > kExternMax) Extern = -1;
  return true;
}

void CNamedRecord::Clear() {
  CNumberedRecord::Clear();
  std::memset(Name, 0, sizeof Name);
  Typ = 0;
  Symbol = -1;
}

void CNamedRecord::Exchange(CRecordBuffer& buffer) {
  CNumberedRecord::Exchange(buffer);
  buffer.ExchangeBytes(Name, kNameWidth);
  buffer.ExchangeInt16(Typ);
  buffer.ExchangeInt16(Symbol);
}

bool CNamedRecord::IsValid() const {
  return CNumberedRecord::IsValid() && FieldTextLength(Name, kNameWidth) < kNameWidth && Typ >= 0 && Symbol >= -1 &&
         Symbol <= 999;
}

bool CNamedRecord::Repair() {
  CNumberedRecord::Repair();
  // Only a Name with no zero byte in all 40 bytes gets one at its last byte, which makes its text
  // 39 bytes long and meets IsValid's length rule.
  if (!std::memchr(Name, 0, kNameWidth)) Name[kNameWidth - 1] = '\0';
  if (Typ < 0) Typ = 0;
  if (Symbol < -1 || Symbol > 999) Symbol = -1;
  return true;
}
