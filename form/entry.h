#pragma once
// The entry of the main form window: what the user is about to print. Texts are code page 1252.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/form_kind.h"
#include "form/money.h"

struct FormEntry {
  std::string name;         // first recipient line ("Firma oder Anrede")
  std::string name2;        // second recipient line ("Name")
  std::string strasse;      // street and number
  std::string stadt;        // postcode and town
  std::string land;         // country
  std::string verwendung;   // purpose line 1
  std::string verwendung2;  // purpose line 2
  std::string datum;        // posting date: empty or "dd.mm.yyyy"
  Cents betrag = 0;         // cash-on-delivery amount
  FormKind formKind = Nachnahmebrief;
  bool imported = false;     // came from an entry file: the next print stores no address
  int32_t loadedNumber = 0;  // number of the stored address it was loaded from; 0 for none
  int32_t lastNummer = 1;    // number of the address stored by the last print ("LastNummer")
  uint32_t reprintOf = 0;    // the journal row whose values it prints again; 0 for none
};

// The most characters a text of the entry may have: what a stored address holds of it. The
// window's edits and order lists take no more, so nothing typed or read is cut on the way.
inline constexpr int kAddressLineChars = 39;  // name, name2, strasse, stadt
inline constexpr int kLandChars = 29;
inline constexpr int kPurposeChars = 27;  // verwendung, verwendung2

// The eight texts of an entry, in the order a stored address holds them, with their keys in
// entry files and order lists and their limits. One list, so that clearing, copying to and from
// an address and naming a text never miss one.
struct EntryTextField {
  std::string FormEntry::*member;
  std::string_view key;
  int maxChars;  // 0 for the date, which is checked as a date
};
inline constexpr std::array<EntryTextField, 8> kEntryTextFields = {{
    {&FormEntry::name, "name", kAddressLineChars},
    {&FormEntry::name2, "name2", kAddressLineChars},
    {&FormEntry::strasse, "strasse", kAddressLineChars},
    {&FormEntry::stadt, "stadt", kAddressLineChars},
    {&FormEntry::land, "land", kLandChars},
    {&FormEntry::verwendung, "verwendung", kPurposeChars},
    {&FormEntry::verwendung2, "verwendung2", kPurposeChars},
    {&FormEntry::datum, "datum", 0},
}};

inline std::array<const std::string*, 8> EntryTexts(const FormEntry& entry) {
  std::array<const std::string*, 8> texts{};
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = &(entry.*kEntryTextFields[i].member);
  return texts;
}

// Empties the eight texts and the amount; form kind and what ties the entry to a stored
// address stay.
inline void ClearEntryTexts(FormEntry& entry) {
  for (const EntryTextField& field : kEntryTextFields) (entry.*field.member).clear();
  entry.betrag = 0;
}
