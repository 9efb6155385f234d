#pragma once
// Record classes of the record file engine. Each class knows its fields, their defaults and range
// rules, and exchanges them with a CRecordBuffer in the stored byte layout (little-endian,
// fixed-width zero-terminated texts); a derived class appends its fields after its base's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/date.h"

class CRecordFile;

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
  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }

  // Back to the start in the given direction; the bytes stay.
  void Reset(Direction direction);
  // Back to the start, all bytes zero.
  void ResetZeroed(Direction direction);

  // Each primitive is skipped (position unchanged) when it would pass the capacity.
  void ExchangeByte(int32_t& value);   // stored as its low 8 bits, loaded sign-extended
  void ExchangeInt32(int32_t& value);
  void ExchangeInt16(int32_t& value);  // stored as its low 16 bits, loaded sign-extended
  void ExchangeBytes(char* field, size_t width);
  void ExchangeDate(CDate& date);

 private:
  bool Fits(size_t size) const { return data_ && size <= capacity_ - position_; }

  std::unique_ptr<uint8_t[]> data_;
  size_t capacity_ = 0;
  size_t position_ = 0;
  Direction direction_;
};

// Reads a fixed-width text field: up to the first zero byte, at most the width.
std::string GetFieldText(const char* field, size_t width);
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
  // The file that stores records of this class; none for the engine's own classes.
  virtual CRecordFile* GetFile() const { return nullptr; }
  virtual bool Update();
  virtual bool Insert();
  // Frees the record with that Nummer (-1: this record). Only numbered records can be deleted.
  virtual bool Delete(int32_t nummer);

  // Update when occupied, else Insert.
  bool Save();
  bool FindByNummer(int32_t nummer);
  // The next record of the file (occupied ones only unless includeFree); false at the end.
  bool Iterate(bool includeFree);

  int32_t Belegt = 0;  // 1 occupied, 0 free
  uint32_t Dnr = 0;    // record number (position in the file), not stored
};

class CNumberedRecord : public CRecord {
 public:
  void Clear() override;
  void Exchange(CRecordBuffer& buffer) override;
  bool IsValid() const override;
  bool Repair() override;
  bool Delete(int32_t nummer) override;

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
