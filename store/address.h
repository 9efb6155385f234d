#pragma once
// An address as the stores give and take it: a plain value, whatever the record of the address
// file or the row of the server looks like. Texts are code page 1252.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "time/date.h"

namespace store {

struct Address {
  // The widths of the texts in the address file, terminator included. A text typed into the
  // window is stored with at most width - 1 characters (FieldCut); an imported or recalled one
  // may fill its width.
  static constexpr size_t kNameWidth = 40;
  static constexpr size_t kName2Width = 40;
  static constexpr size_t kStrasseWidth = 40;
  static constexpr size_t kStadtWidth = 40;
  static constexpr size_t kLandWidth = 30;
  static constexpr size_t kVerwendungWidth = 28;
  static constexpr size_t kEinlieferungsdatumWidth = 20;

  int32_t Nummer = 0;  // given by the store; 0 before
  int32_t Extern = 0;
  CDate Angelegt;  // no date unless set
  CDate Gedruckt;
  std::string Name, Name2, Strasse, Stadt, Land, Verwendung, Verwendung2, Einlieferungsdatum;
  // Two numbers of the file's records that the program itself never sets; kept as they came, so
  // that an address taken from one store to another keeps them.
  int32_t Typ = 0;
  int32_t Symbol = -1;
};

// One of the eight texts: its name (as the CSV header and the server's column, in lower case,
// call it), where it lives and its width.
struct AddressText {
  const char* name;
  std::string Address::*member;
  size_t width;
};
// In the order of the CSV columns and of the file's search.
inline constexpr std::array<AddressText, 8> kAddressTexts = {{
    {"Name", &Address::Name, Address::kNameWidth},
    {"Name2", &Address::Name2, Address::kName2Width},
    {"Strasse", &Address::Strasse, Address::kStrasseWidth},
    {"Stadt", &Address::Stadt, Address::kStadtWidth},
    {"Land", &Address::Land, Address::kLandWidth},
    {"Verwendung", &Address::Verwendung, Address::kVerwendungWidth},
    {"Verwendung2", &Address::Verwendung2, Address::kVerwendungWidth},
    {"Einlieferungsdatum", &Address::Einlieferungsdatum, Address::kEinlieferungsdatumWidth},
}};

// The most characters a text keeps: its field less the terminator. The window's edits and the
// order lists take no more (form/entry.h), an import refuses more, and the server's columns are
// that wide.
constexpr size_t MaxChars(const AddressText& text) { return text.width - 1; }
// The first of the address's texts longer than that, or null.
inline const AddressText* OverlongText(const Address& address) {
  for (const AddressText& text : kAddressTexts) {
    if ((address.*text.member).size() > MaxChars(text)) return &text;
  }
  return nullptr;
}

// What an import by number changes of a stored address: its eight texts and its two dates; its
// numbers and the two unset record numbers stay.
inline void TakeTextsAndDates(const Address& from, Address& to) {
  for (const AddressText& text : kAddressTexts) to.*text.member = from.*text.member;
  to.Angelegt = from.Angelegt;
  to.Gedruckt = from.Gedruckt;
}
inline bool SameTextsAndDates(const Address& a, const Address& b) {
  for (const AddressText& text : kAddressTexts) {
    if (a.*text.member != b.*text.member) return false;
  }
  return a.Angelegt.Format() == b.Angelegt.Format() && a.Gedruckt.Format() == b.Gedruckt.Format();
}

// The text as a field of that width keeps what the window stores: at most width - 1 characters.
inline std::string_view FieldCut(std::string_view text, size_t width) {
  return width == 0 ? std::string_view() : text.substr(0, width - 1);
}

}  // namespace store
