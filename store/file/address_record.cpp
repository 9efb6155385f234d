/*
 * Fills, stores and converts address records. Clear and Exchange extend the named-record base, and
 * Exchange fixes the stored byte order. A table pairs each store::Address text member with its
 * record field in the order of store::kAddressTexts. ToAddress and FromAddress walk the table and
 * that list by the same index, taking each width from the list.
 */
#include "store/file/address_record.h"

#include <algorithm>
#include <cstring>

void CAddressRecord::Clear() {
  CNamedRecord::Clear();
  Angelegt.SetToday();
  std::memset(Name2, 0, sizeof Name2);
  std::memset(Strasse, 0, sizeof Strasse);
  std::memset(Stadt, 0, sizeof Stadt);
  std::memset(Land, 0, sizeof Land);
  std::memset(Verwendung, 0, sizeof Verwendung);
  std::memset(Verwendung2, 0, sizeof Verwendung2);
  std::memset(Einlieferungsdatum, 0, sizeof Einlieferungsdatum);
  std::memset(Reserve, 0, sizeof Reserve);
  Gedruckt.Clear();
}

// The order of these calls is the stored layout and differs from the declaration order: Land and
// Reserve come after Gedruckt and Einlieferungsdatum. Moving a call shifts every later field in
// the file.
void CAddressRecord::Exchange(CRecordBuffer& buffer) {
  CNamedRecord::Exchange(buffer);
  buffer.ExchangeDate(Angelegt);
  buffer.ExchangeBytes(Name2, kName2Width);
  buffer.ExchangeBytes(Strasse, kStrasseWidth);
  buffer.ExchangeBytes(Stadt, kStadtWidth);
  buffer.ExchangeBytes(Verwendung, kVerwendungWidth);
  buffer.ExchangeBytes(Verwendung2, kVerwendungWidth);
  buffer.ExchangeDate(Gedruckt);
  buffer.ExchangeBytes(Einlieferungsdatum, kEinlieferungsdatumWidth);
  buffer.ExchangeBytes(Land, kLandWidth);
  buffer.ExchangeBytes(Reserve, kReserveWidth);
}

namespace {

// One text of the record: the Address member it maps to, and a function that gives that record's
// field.
struct RecordText {
  std::string store::Address::*text;
  char* (*field)(CAddressRecord&);
};

// The record's fields in the order of store::kAddressTexts.
const RecordText kRecordTexts[] = {
    {&store::Address::Name, [](CAddressRecord& r) { return r.Name; }},
    {&store::Address::Name2, [](CAddressRecord& r) { return r.Name2; }},
    {&store::Address::Strasse, [](CAddressRecord& r) { return r.Strasse; }},
    {&store::Address::Stadt, [](CAddressRecord& r) { return r.Stadt; }},
    {&store::Address::Land, [](CAddressRecord& r) { return r.Land; }},
    {&store::Address::Verwendung, [](CAddressRecord& r) { return r.Verwendung; }},
    {&store::Address::Verwendung2, [](CAddressRecord& r) { return r.Verwendung2; }},
    {&store::Address::Einlieferungsdatum, [](CAddressRecord& r) { return r.Einlieferungsdatum; }},
};
// Both arrays are read with the same index, so a text added to one must be added to the other at
// the same place.
static_assert(std::size(kRecordTexts) == store::kAddressTexts.size());

}  // namespace

void ToAddress(const CAddressRecord& record, store::Address& address) {
  address.Nummer = record.Nummer;
  address.Extern = record.Extern;
  address.Angelegt = record.Angelegt;
  address.Gedruckt = record.Gedruckt;
  address.Typ = record.Typ;
  address.Symbol = record.Symbol;
  auto& r = const_cast<CAddressRecord&>(record);  // the fields are only read
  for (size_t i = 0; i < std::size(kRecordTexts); ++i) {
    const char* field = kRecordTexts[i].field(r);
    const size_t width = store::kAddressTexts[i].width;
    (address.*kRecordTexts[i].text).assign(field, FieldTextLength(field, width));
  }
}

void FromAddress(const store::Address& address, CAddressRecord& record) {
  record.Nummer = address.Nummer;
  record.Extern = address.Extern;
  record.Angelegt = address.Angelegt;
  record.Gedruckt = address.Gedruckt;
  record.Typ = address.Typ;
  record.Symbol = address.Symbol;
  for (size_t i = 0; i < std::size(kRecordTexts); ++i) {
    char* field = kRecordTexts[i].field(record);
    const size_t width = store::kAddressTexts[i].width;
    const std::string& text = address.*kRecordTexts[i].text;
    // A text at least as long as the field fills all of it and is cut to the width. With a width
    // of 40, a 45-character text keeps its first 40 bytes and no terminator.
    if (text.size() >= width) {
      std::memcpy(field, text.data(), width);
    } else {
      SetFieldText(field, width, text);
    }
  }
}
