#pragma once
// Address records in "formadr.dat": every printed recipient address, to be recalled, searched and
// deleted later. 344 bytes per record.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/file/record.h"

class CAddressRecord : public CNamedRecord {
 public:
  static constexpr uint32_t kRecordSize = 344;
  static constexpr size_t kName2Width = 40;
  static constexpr size_t kStrasseWidth = 40;
  static constexpr size_t kStadtWidth = 40;
  static constexpr size_t kLandWidth = 30;
  static constexpr size_t kVerwendungWidth = 28;
  static constexpr size_t kEinlieferungsdatumWidth = 20;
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

// The recipient texts of an entry of the main form window (code page 1252).
struct AddressEntry {
  std::string name, name2, strasse, stadt, land, verwendung, verwendung2, datum;
};

// Asks the user a question and returns the button pressed (6 = Yes, 7 = No).
using QuestionCallback = std::function<int(int messageId, const std::string& text, unsigned style)>;
constexpr int kMessageSaveChanges = 134;
constexpr unsigned kStyleYesNo = 4;
constexpr int kAnswerYes = 6;
extern const char* const kSaveChangesText;
// Without a callback nothing is asked and changed texts are not stored.
void SetChangeQuestion(QuestionCallback question);

// Whether the entry's texts differ from the address's (letter case aside).
bool EntryDiffers(const CAddressRecord& record, const AddressEntry& entry);
// The entry's texts into the address, each cut to its field.
void CopyEntryTexts(const AddressEntry& entry, CAddressRecord& record);
// The change question (message 134); false without a callback.
bool AskToSaveChanges();
