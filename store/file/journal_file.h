#pragma once
// The journal on the file store: "journal.dat" in the data folder beside "formadr.dat", shared by
// every running copy of the program. Rows of fixed size (journal.h) are only ever appended, each
// in one write under the append lock and flushed before the lock is given up; a row is whole or
// it does not count (its checksum tells). A torn row at the end, left by a copy killed halfway, is
// passed over by every read, written over by the next append and cut by Check with repair. The
// only bytes written again are a row's payment state, under that row's lock.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/file/journal.h"

namespace store {

// "journal.dat" in the data folder.
std::string JournalFilePath();

class JournalFile {
 public:
  explicit JournalFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  void SetLockTimeout(unsigned milliseconds) { lockTimeoutMs_ = milliseconds; }

  // Appends the row and gives it its Lfd (the row's place + 1). On failure the file is as it was
  // and `error` holds one message for the user (code page 1252).
  bool Append(JournalRow& row, std::string& error);

  // Every whole row in file order; a missing file has none. False with `error` when the file
  // cannot be read.
  bool Read(const std::function<void(const JournalRow&)>& visit, std::string& error);
  // The whole rows whose time lies in [from, to), in file order. Finds the first by halving
  // instead of reading every row before it.
  bool ReadRange(int64_t from, int64_t to, const std::function<void(const JournalRow&)>& visit, std::string& error);

  // The rows still "offen" and the sum of their amounts, read from each row's numbers alone.
  // `count` carries a count from one call to the next: only the rows after the last whole one it
  // counted are read and added, as long as that row still stands in its place (by its checksum);
  // otherwise (another file, a shorter one) every row is counted again. A state changed since in
  // a row counted before is only seen by a fresh count (an OpenCount of its own).
  struct OpenCount {
    uint64_t rows = 0;
    int64_t cents = 0;
    uint64_t places = 0;        // the places read, up to the last whole row
    uint32_t lastChecksum = 0;  // of that row
  };
  bool CountOpen(OpenCount& count, std::string& error);

  enum class StateResult { kDone, kNoSuchRow, kNoPayment, kFailed };
  // Sets the payment state of row lfd; kNoPayment for a row that collects no money (state "—").
  StateResult SetState(uint32_t lfd, PaymentState state, int32_t paidDate, std::string& error);

  struct CheckResult {
    bool missing = false;
    uint64_t rows = 0;              // whole rows
    std::vector<uint32_t> damaged;  // places (Lfd) of rows that are not whole, the end aside
    uint64_t tornBytes = 0;         // bytes of a torn row at the end
    bool repaired = false;          // the torn end was cut
  };
  // Reads the whole file; with repair, cuts a torn row at the end. False with `error` when the file
  // cannot be read or cut.
  bool Check(bool repair, CheckResult& result, std::string& error);

  // Rows with their own Lfd, times and states into a missing or empty file, all or nothing: they
  // are written into a new file that replaces the old one only when whole. `source` hands every
  // row to its visitor in Lfd order, which must be 1, 2, 3, ... as the places of the file are
  // (false when it cannot be read, with the reason in `error`). False with `error` otherwise.
  using RowSource = std::function<bool(const std::function<void(const JournalRow&)>& visit, std::string& error)>;
  bool TakeOver(const RowSource& source, uint64_t& taken, std::string& error);

 private:
  // Opens for reading and writing (creating it when `create`); -1 with `error` set otherwise.
  int OpenFile(bool create, bool readOnly, std::string& error, bool* missing = nullptr);
  // Opens for reading and counts its row places (a torn end included). A missing file is true
  // with `missing` set and no descriptor.
  bool OpenForReading(int& fd, uint64_t& places, bool& missing, std::string& error);
  bool LockAppend(int fd);
  // Where the next row goes: after the last whole row, over a torn one.
  uint64_t AppendOffset(int fd, uint64_t length);
  // Rows [first, end) under shared locks, block by block, until `visit` says stop.
  bool ReadPlaces(int fd, uint64_t first, uint64_t end, const std::function<bool(const JournalRow&)>& visit,
                  std::string& error, bool numbersOnly = false);

  std::string path_;
  unsigned lockTimeoutMs_ = 5000;
};

}  // namespace store
