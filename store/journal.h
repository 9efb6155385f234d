#pragma once
// The journal of printed forms of the program folder, for every part of the program above the
// store: with the address file in "daten/journal.dat", with the address database in its table
// borvenda_journal. Which one follows "data.ini" as the address store does.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/journal_row.h"

namespace store::journal {

// Whether the program folder keeps a journal: both stores do.
bool Kept();
// Why no journal is kept (code page 1252); empty, since both stores keep one.
std::string NotKeptText();

// Sets this computer's name and the current time where the row has none yet.
void Stamp(JournalRow& row);

// Appends one row with this computer's name and the current time; its Lfd is set. Nothing is
// appended where no journal is kept (then `message` stays empty). On failure `message` says so
// in one text for the user (code page 1252).
bool Record(JournalRow& row, std::string& message);
// "The form was not recorded", and why (code page 1252).
std::string NotRecordedText(const std::string& why);

// Every whole row in order. False with `message` when the journal cannot be read.
bool Read(const std::function<void(const JournalRow&)>& visit, std::string& message);

// The rows whose time lies in [from, to) (Unix seconds), in order; reads only that part of the
// journal where the store can find it.
bool ReadRange(int64_t from, int64_t to, const std::function<void(const JournalRow&)>& visit, std::string& message);
// The same for a store that can only read every row: Read's rows, filtered.
bool ReadRangeThroughRead(int64_t from, int64_t to, const std::function<void(const JournalRow&)>& visit,
                          std::string& message);

// The cash-on-delivery rows still waiting for their money.
struct OpenTotal {
  uint64_t rows = 0;
  int64_t cents = 0;
};
bool ReadOpenTotal(OpenTotal& total, std::string& message);

// Sets the payment state of row lfd; kNoPayment for a row that collects no money.
enum class StateResult { kDone, kNoSuchRow, kNoPayment, kFailed };
StateResult SetState(uint32_t lfd, PaymentState state, int32_t date, std::string& message);

struct Check {
  bool missing = false;
  uint64_t rows = 0;
  std::vector<uint32_t> damaged;
  uint64_t tornBytes = 0;
  bool repaired = false;
  // Further faults, one message each (code page 1252); repaired says whether they were mended.
  std::vector<std::string> faults;
};
// Reads the whole journal; with repair a torn row at its end is cut (the file) or the counter of
// the numbers set past the highest row (the server).
bool CheckJournal(bool repair, Check& result, std::string& message);

// This computer's name, for the rows.
std::string Workstation();

}  // namespace store::journal
