#pragma once
// The journal's rows in the bytes of "journal.dat".

#include <cstdint>

#include "store/journal_row.h"

namespace store {

// The fixed row layout on disk (little-endian):
//   0 "BVJR", 4 Lfd u32, 8 time i64, 16 kind u8, 17 file flag u8, 18 state u8, 19 reserved u8,
//   20 paid date i32, 24 amount i64, 32 fee i64, 40 total i64, 48 Nummer i32, 52 job i32,
//   56 batch line u32, 60 parcel Lfd u32, 64 eleven texts each as length u16 + bytes
//   (workstation, name, name2, strasse, stadt, land, verwendung, verwendung2, datum, output,
//   batch file), then the reprint's first Lfd u32 where the texts leave room (rows written before
//   it have zeros there, read as no reprint), zero-filled to 1016, 1016 CRC-32 u32 of bytes 0-1015 with 18-23 taken as
//   zero, 1020 "BVJE".
// Bytes 18-23 (the payment state) are the only ones ever written again; the checksum leaves them
// out so that a row stays whole across that change.
inline constexpr uint32_t kJournalRowBytes = 1024;
inline constexpr uint32_t kJournalStateOffset = 18;
inline constexpr uint32_t kJournalStateBytes = 6;

// The row into its bytes; false when its texts do not fit into one row.
bool EncodeJournalRow(const JournalRow& row, uint8_t* bytes);
// The bytes back into a row; false when they are no whole row (torn, damaged, foreign).
bool DecodeJournalRow(const uint8_t* bytes, JournalRow& row);
// The same checks, but only the numbers are taken: the texts of `row` stay as they were.
bool DecodeJournalRowNumbers(const uint8_t* bytes, JournalRow& row);
// The payment state's bytes (kJournalStateBytes of them).
void EncodeJournalState(PaymentState state, int32_t paidDate, uint8_t* bytes);

}  // namespace store
