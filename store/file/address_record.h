#pragma once
// The record of an address in "formadr.dat": every printed recipient address, to be recalled, searched and
// deleted later. 344 bytes per record.

#include <cstdint>
#include <string>
#include <string_view>

#include "store/address.h"
#include "store/file/record.h"

class CAddressRecord : public CNamedRecord {
 public:
  static constexpr uint32_t kRecordSize = 344;
  static constexpr size_t kName2Width = store::Address::kName2Width;
  static constexpr size_t kStrasseWidth = store::Address::kStrasseWidth;
  static constexpr size_t kStadtWidth = store::Address::kStadtWidth;
  static constexpr size_t kLandWidth = store::Address::kLandWidth;
  static constexpr size_t kVerwendungWidth = store::Address::kVerwendungWidth;
  static constexpr size_t kEinlieferungsdatumWidth = store::Address::kEinlieferungsdatumWidth;
  static_assert(kNameWidth == store::Address::kNameWidth);
  static constexpr size_t kReserveWidth = 57;

  CAddressRecord() { CAddressRecord::Clear(); }

  // Defaults; Angelegt is today.
  void Clear() override;
  void Exchange(CRecordBuffer& buffer) override;

  std::string GetName2() const { return GetFieldText(Name2, kName2Width); }
  std::string GetStrasse() const { return GetFieldText(Strasse, kStrasseWidth); }
  std::string GetStadt() const { return GetFieldText(Stadt, kStadtWidth); }
  std::string GetLand() const { return GetFieldText(Land, kLandWidth); }
  std::string GetVerwendung() const { return GetFieldText(Verwendung, kVerwendungWidth); }
  std::string GetVerwendung2() const { return GetFieldText(Verwendung2, kVerwendungWidth); }
  std::string GetEinlieferungsdatum() const { return GetFieldText(Einlieferungsdatum, kEinlieferungsdatumWidth); }
  // Each setter keeps at most width - 1 characters.
  void SetName2(std::string_view s) { SetFieldText(Name2, kName2Width, s); }
  void SetStrasse(std::string_view s) { SetFieldText(Strasse, kStrasseWidth, s); }
  void SetStadt(std::string_view s) { SetFieldText(Stadt, kStadtWidth, s); }
  void SetLand(std::string_view s) { SetFieldText(Land, kLandWidth, s); }
  void SetVerwendung(std::string_view s) { SetFieldText(Verwendung, kVerwendungWidth, s); }
  void SetVerwendung2(std::string_view s) { SetFieldText(Verwendung2, kVerwendungWidth, s); }
  void SetEinlieferungsdatum(std::string_view s) { SetFieldText(Einlieferungsdatum, kEinlieferungsdatumWidth, s); }

  CDate Angelegt;
  char Name2[kName2Width] = {};
  char Strasse[kStrasseWidth] = {};
  char Stadt[kStadtWidth] = {};
  char Land[kLandWidth] = {};
  char Verwendung[kVerwendungWidth] = {};
  char Verwendung2[kVerwendungWidth] = {};
  char Einlieferungsdatum[kEinlieferungsdatumWidth] = {};
  CDate Gedruckt;
  char Reserve[kReserveWidth] = {};
};

// The record's values as an address (texts up to their terminator or the field's end). Assigns
// into the address, so one address reused for a walk keeps its texts' memory.
void ToAddress(const CAddressRecord& record, store::Address& address);
// The address's values into the record, Belegt and Dnr aside. A text as long as its field fills
// it without terminator; the bytes behind a shorter one keep their content, as a setter keeps
// them, so a record written back unchanged keeps every byte.
void FromAddress(const store::Address& address, CAddressRecord& record);
