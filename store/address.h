#pragma once
// A printed entry and the question whether changed texts are stored.

#include <cstdint>
#include <functional>
#include <string>

#include "store/file/address_record.h"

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
