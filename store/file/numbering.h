#pragma once
// The rule that gives a new record its place and numbers. The place is the first free one in file
// order, else the end of the file. The Nummer is one more than the highest Nummer below
// kNumberLimit that any record holds, free ones included, but at least the record count + 1, and
// never one that a record holds. The Extern is the smallest value from the caller's (at least 1)
// upwards that no record holds. Several new records get what one append after another would give
// them.
//
// It works from one pass over the file and keeps no list of the file's numbers: apart from the
// first free places it needs, it remembers the numbers that can matter in a window of fixed size
// (a bit each), so memory stays the same however large the file is. Only a file whose held values
// fill a whole window needs another pass with a wider one. The numbers given to new records are
// marked in the same window, so each new record costs the same however many came before it.

#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "store/number_limit.h"

namespace store {

// Which values of a window [lo, lo + width) are taken, and whether any record holds a value beyond
// it. A value is taken by a record of the file (Add), by a new record (Take), or for as long as a
// free place still holds it (Hold, until Release).
class HeldValues {
 public:
  void Reset(int64_t lo, uint64_t width);
  // A record of the file holds the value (during a pass).
  void Add(int64_t value);
  // A new record holds the value from now on.
  void Take(int64_t value);
  // Held once more, or once less (holds count up and down).
  void Hold(int64_t value);
  void Release(int64_t value);
  // The smallest value from `from` (not below lo) up to INT32_MAX that is not taken; INT32_MAX
  // when all are. False when the answer may lie beyond the window among values that were seen
  // there.
  bool SmallestFree(int64_t from, int64_t& answer) const;
  uint64_t Width() const { return width_; }

 private:
  struct Holds {
    uint32_t count = 0;
    bool taken = false;  // taken besides the holds (by a record or a new record)
  };
  bool IsTaken(int64_t value) const;
  void Mark(int64_t value);
  void Unmark(int64_t value);
  // Bits of the window, level 0 a bit per value; a bit of level k + 1 says that word of level k is
  // full, so the next free value is found in a few steps past any run of taken ones.
  void SetBit(size_t level, uint64_t index);
  void ClearBit(size_t level, uint64_t index);
  uint64_t NextClear(size_t level, uint64_t index) const;

  int64_t lo_ = 0;
  uint64_t width_ = 0;
  bool beyond_ = false;
  std::vector<std::vector<uint64_t>> levels_;  // allocated at the first value inside the window
  // Beyond the window no record holds a value (else beyond_): runs [first, end) that new records
  // or free places take there.
  std::map<int64_t, int64_t> outside_;
  std::unordered_map<int64_t, Holds> holds_;
};

class NumberingRule {
 public:
  // 2^21 values (256 KB of bits): room for every Extern a record can hold (up to 999999) and for
  // two million Nummer values from the limit on.
  static constexpr uint64_t kFirstWidth = uint64_t{1} << 21;

  struct Request {
    int32_t nummer = 0;  // as the caller set them: kept when the file keeps numbers
    int32_t externNr = 0;
  };
  struct Placement {
    uint32_t dnr = 0;
    int32_t nummer = 0;
    int32_t externNr = 0;
  };

  // count: the records of the file before the first new one. firstWidth: the values each window
  // starts with (tests make it small to need more passes).
  NumberingRule(uint32_t count, std::vector<Request> requests, bool keepNumbers, uint64_t firstWidth = kFirstWidth);
  // For requests that come a part at a time (Choose with the part); requestCount of them in all.
  NumberingRule(uint32_t count, uint64_t requestCount, bool keepNumbers, uint64_t firstWidth = kFirstWidth);

  // Starts a pass over the file; See then gets every record in file order.
  void BeginPass();
  // A record as an append's scan sees it (after the repair that reading it would make).
  void See(uint32_t dnr, int32_t belegt, int32_t nummer, int32_t externNr);
  // The places and numbers of the requests given to the constructor, in their order. False when
  // another pass is needed; the next BeginPass widens the window.
  bool Choose(std::vector<Placement>& placements);
  // The places and numbers of the next requests, going on from those of the Choose before. False
  // when another pass is needed. The placements of every Choose that succeeded count as written
  // into the file: the next pass sees them there and the rule goes on with the requests after
  // them.
  bool Choose(std::span<const Request> requests, std::vector<Placement>& placements);
  // After a pass: the free places that the new records take, in file order (the first ones of
  // the file, as many as there are requests left).
  std::vector<uint32_t> FreePlaces() const;

 private:
  struct FreePlace {
    uint32_t dnr;
    int32_t nummer;
    int32_t externNr;
  };
  void Prepare();

  uint32_t count_;
  std::vector<Request> requests_;
  uint64_t requestsLeft_;
  bool keepNumbers_;
  int64_t externLo_ = 1;
  uint64_t width_;
  bool widen_ = false;
  std::vector<FreePlace> free_;     // the places the new records take, first in file order
  int64_t highestBelowLimit_ = -1;  // of every other record, free ones included; -1 none
  HeldValues nummern_, externs_;    // of every other record, then of the new ones too
  // Since the pass: whether the free places' numbers are held yet; the requests placed (and of
  // them appended) by the Choose calls that succeeded.
  bool prepared_ = false;
  uint64_t placed_ = 0;
  uint32_t appended_ = 0;
  int64_t highestNewBelowLimit_ = INT64_MIN;
  std::vector<int64_t> freeHighest_;  // [i]: the highest Nummer below the limit of free_[i..]
};

}  // namespace store
