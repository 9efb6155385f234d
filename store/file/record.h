#pragma once
// Record classes of the record file engine. Each class knows its fields, their defaults and range
// rules, and exchanges them with a CRecordBuffer in the stored byte layout (little-endian,
// fixed-width zero-terminated texts); a derived class appends its fields after its base's.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "time/date.h"

class CRecordBuffer {
 public:
  enum class Direction { kStore, kLoad };

  // The block is zero-filled; when it cannot be allocated the buffer has none (IsAllocated false)
  // and every exchange is skipped.
  CRecordBuffer(size_t capacity, Direction direction);

  bool IsAllocated() const { return data_ != nullptr; }
  bool IsStoring() const { return direction_ == Direction::kStore; }
  size_t Capacity() const { return capacity_; }
  // Bytes exchanged so far; in store direction the number of bytes to write.
  size_t Position() const { return position_; }
  uint8_t* Data() { return data_; }
  const uint8_t* Data() const { return data_; }

  // Back to the start in the given direction; the bytes stay. Storing always goes into the
  // buffer's own block.
  void Reset(Direction direction) {
    if (direction == Direction::kStore) {
      data_ = owned_.get();
      capacity_ = ownedCapacity_;
    }
    direction_ = direction;
    position_ = 0;
  }
  // Back to the start, all bytes zero.
  void ResetZeroed(Direction direction);
  // Loads from `capacity` bytes that the caller keeps alive, without copying them: a scan
  // exchanges every record of the file. The buffer's own block stays for later use.
  void LoadFrom(const uint8_t* bytes, size_t capacity);

  // Each primitive is skipped (position unchanged) when it would pass the capacity.
  // Inline, as a scan over the whole file exchanges every field of every record.
  void ExchangeByte(int32_t& value) {  // stored as its low 8 bits, loaded sign-extended
    if (!Fits(1)) return;
    if (IsStoring()) {
      data_[position_] = static_cast<uint8_t>(value);
    } else {
      value = static_cast<int8_t>(data_[position_]);
    }
    position_ += 1;
  }
  void ExchangeInt32(int32_t& value) {
    if (!Fits(4)) return;
    uint8_t* p = data_ + position_;
    if (IsStoring()) {
      const uint32_t v = static_cast<uint32_t>(value);
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    } else {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
      value = static_cast<int32_t>(v);
    }
    position_ += 4;
  }
  void ExchangeInt16(int32_t& value) {  // stored as its low 16 bits, loaded sign-extended
    if (!Fits(2)) return;
    uint8_t* p = data_ + position_;
    if (IsStoring()) {
      const uint32_t v = static_cast<uint32_t>(value);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
    } else {
      value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
    }
    position_ += 2;
  }
  void ExchangeBytes(char* field, size_t width) {
    if (!Fits(width)) return;
    if (IsStoring()) {
      std::memcpy(data_ + position_, field, width);
    } else {
      std::memcpy(field, data_ + position_, width);
    }
    position_ += width;
  }
  void ExchangeDate(CDate& date) {
    if (!Fits(4)) return;
    int32_t packed = static_cast<int32_t>(date.Pack());
    ExchangeInt32(packed);
    // A stored value out of range loads as no date: a record object reused by an iteration
    // must not keep the date of the record before.
    if (!IsStoring()) date.Clear();
    date.SetPacked(static_cast<uint32_t>(packed));
  }

 private:
  bool Fits(size_t size) const { return data_ && size <= capacity_ - position_; }

  std::unique_ptr<uint8_t[]> owned_;
  uint8_t* data_ = nullptr;
  size_t capacity_ = 0;
  size_t ownedCapacity_ = 0;
  size_t position_ = 0;
  Direction direction_;
};

// Reads a fixed-width text field: up to the first zero byte, at most the width.
std::string GetFieldText(const char* field, size_t width);
// The length of a field's text: up to its terminator or the field's end. Eight bytes at a time,
// as a scan over the whole file measures every text of every record.
inline size_t FieldTextLength(const char* field, size_t width) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= width; i += 8) {
      uint64_t word;
      std::memcpy(&word, field + i, 8);
      // The lowest marked byte is the first zero byte (marks above it may be false).
      const uint64_t zeros = (word - kOnes) & ~word & kHighs;
      if (zeros) return i + static_cast<size_t>(std::countr_zero(zeros)) / 8;
    }
  }
  while (i < width && field[i] != '\0') ++i;
  return i;
}
// Copies at most width - 1 bytes of the text and a zero byte; bytes behind it keep their content.
void SetFieldText(char* field, size_t width, std::string_view text);

class CRecord {
 public:
  CRecord() = default;
  virtual ~CRecord() = default;
  CRecord(const CRecord&) = default;
  CRecord& operator=(const CRecord&) = default;

  virtual void Clear();
  virtual void Exchange(CRecordBuffer& buffer);
  virtual bool IsValid() const;
  virtual bool Repair();

  // The Nummer the in-memory index keeps for this record; 0 for records without one.
  virtual int32_t GetIndexNummer() const { return 0; }

  int32_t Belegt = 0;  // 1 occupied, 0 free
  uint32_t Dnr = 0;    // record number (position in the file), not stored
};

class CNumberedRecord : public CRecord {
 public:
  static constexpr int32_t kExternMax = 999999;  // the highest Extern in range; -1 is the lowest

  void Clear() override;
  void Exchange(CRecordBuffer& buffer) override;
  bool IsValid() const override;
  bool Repair() override;
  int32_t GetIndexNummer() const override { return Nummer; }

  int32_t Nummer = 0;
  int32_t Extern = 0;
};

class CNamedRecord : public CNumberedRecord {
 public:
  static constexpr size_t kNameWidth = 40;

  CNamedRecord() { CNamedRecord::Clear(); }
  void Clear() override;
  void Exchange(CRecordBuffer& buffer) override;
  bool IsValid() const override;
  bool Repair() override;

  std::string GetName() const { return GetFieldText(Name, kNameWidth); }
  void SetName(std::string_view text) { SetFieldText(Name, kNameWidth, text); }

  char Name[kNameWidth] = {};
  int32_t Typ = 0;
  int32_t Symbol = -1;
};
