#include "store/file/address_record.h"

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
