#pragma once
// One row of the journal: a form that the spooler accepted or a PDF that was written, with what
// it said, where it went and whether its cash-on-delivery amount came in. Texts in code page 1252.

#include <cstdint>
#include <string>

namespace store {

enum class PaymentState : uint8_t { kNone = 0, kOpen = 1, kPaid = 2, kReturned = 3 };

// "offen", "bezahlt", "zurück", "—" (UTF-8).
const char* PaymentStateText(PaymentState state);

struct JournalRow {
  uint32_t lfd = 0;   // the row's own running number, given by the journal
  int64_t time = 0;   // Unix seconds
  std::string workstation;
  int kind = 0;       // the form kind 0-4
  std::string name, name2, strasse, stadt, land, verwendung, verwendung2, datum;
  int64_t amountCents = 0, feeCents = 0, totalCents = 0;
  int32_t nummer = 0;         // the address's Nummer where it was stored, else 0
  bool toFile = false;        // a PDF file, not a print
  std::string output;         // the queue, or the PDF's path
  int32_t jobId = 0;          // the spooler's job number; 0 for a file
  std::string batchFile;      // the order list it came from, if any
  uint32_t batchLine = 0;
  PaymentState state = PaymentState::kNone;
  int32_t paidDate = 0;       // YYYYMMDD when marked paid or returned
  uint32_t parcelLfd = 0;     // for a voucher: the row of its parcel
};

// The fixed row layout on disk (little-endian):
//   0 "BVJR", 4 Lfd u32, 8 time i64, 16 kind u8, 17 file flag u8, 18 state u8, 19 reserved u8,
//   20 paid date i32, 24 amount i64, 32 fee i64, 40 total i64, 48 Nummer i32, 52 job i32,
//   56 batch line u32, 60 parcel Lfd u32, 64 eleven texts each as length u16 + bytes
//   (workstation, name, name2, strasse, stadt, land, verwendung, verwendung2, datum, output,
//   batch file), zero-filled to 1016, 1016 CRC-32 u32 of bytes 0-1015 with 18-23 taken as zero,
//   1020 "BVJE".
// Bytes 18-23 (the payment state) are the only ones ever written again; the checksum leaves them
// out so that a row stays whole across that change.
inline constexpr uint32_t kJournalRowBytes = 1024;
inline constexpr uint32_t kJournalStateOffset = 18;
inline constexpr uint32_t kJournalStateBytes = 6;

// The row into its bytes; false when its texts do not fit into one row.
bool EncodeJournalRow(const JournalRow& row, uint8_t* bytes);
// The bytes back into a row; false when they are no whole row (torn, damaged, foreign).
bool DecodeJournalRow(const uint8_t* bytes, JournalRow& row);
// The payment state's bytes (kJournalStateBytes of them).
void EncodeJournalState(PaymentState state, int32_t paidDate, uint8_t* bytes);

}  // namespace store
