#pragma once
// The journal's rows as CSV for the bookkeeping (";" separated, UTF-8), the same for the address
// tool's export and the window's.

#include <cstdint>
#include <string>

#include "store/journal_row.h"

namespace store {

// The header line (without line end). Scripts rely on the columns up to "Stand" and their order.
inline constexpr char kJournalCsvHeader[] =
    "Lfd;Zeit;Arbeitsplatz;Formular;Name;Name2;Strasse;Stadt;Land;Verwendung;Verwendung2;Datum;Betrag;Gebuehr;"
    "Summe;Nummer;Ausgabe;Auftrag;Stand;Art;Auftragsliste;Zeile;Paket;Standdatum;Nachdruck";

// One row with its line end (UTF-8).
std::string JournalCsvRow(const JournalRow& row);

// Cents as 1234,56 (no grouping, as spreadsheets read it).
std::string JournalMoney(int64_t cents);
// Cents as a person reads them in the window: 1.234,56 € (code page 1252).
std::string JournalMoneyShown(int64_t cents);
// A row's time in local time: "TT.MM.JJJJ HH:MM:SS".
std::string JournalTimeText(int64_t seconds);
// The local day of a row's time as YYYYMMDD.
int32_t JournalLocalDay(int64_t seconds);
// YYYYMMDD as "TT.MM.JJJJ"; empty for 0.
std::string JournalDayText(int32_t day);

}  // namespace store
