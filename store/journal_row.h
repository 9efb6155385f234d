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
  uint32_t lfd = 0;  // the row's own running number, given by the journal
  int64_t time = 0;  // Unix seconds
  std::string workstation;
  int kind = 0;  // the form kind 0-4
  std::string name, name2, strasse, stadt, land, verwendung, verwendung2, datum;
  int64_t amountCents = 0, feeCents = 0, totalCents = 0;
  int32_t nummer = 0;     // the address's Nummer where it was stored, else 0
  bool toFile = false;    // a PDF file, not a print
  std::string output;     // the queue, or the PDF's path
  int32_t jobId = 0;      // the spooler's job number; 0 for a file
  std::string batchFile;  // the order list it came from, if any
  uint32_t batchLine = 0;
  PaymentState state = PaymentState::kNone;
  int32_t paidDate = 0;    // YYYYMMDD when marked paid or returned
  uint32_t parcelLfd = 0;  // for a voucher: the row of its parcel
  uint32_t reprintOf = 0;  // for a reprint: the row first printed with these values
};

}  // namespace store
