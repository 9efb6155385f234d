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
// fill a whole window needs another pass with a wider one.

#include <cstdint>
#include <set>
#include <vector>

namespace store {

// Numbers from here on do not raise the next Nummer (they are still never given out twice); the
// same for every store.
inline constexpr int32_t kNumberLimit = 30000000;

// Which values of a window [lo, lo + width) some record holds, and whether any record holds a
// value beyond it.
class HeldValues {
 public:
  void Reset(int64_t lo, uint64_t width);
  void Add(int64_t value);
  // The smallest value from `from` (not below lo) up to INT32_MAX that no record holds and that
  // is not in `extra`; INT32_MAX when all are held. False when the answer may lie beyond the
  // window among values that were seen there.
  bool SmallestFree(int64_t from, const std::multiset<int64_t>& extra, int64_t& answer) const;
  uint64_t Width() const { return width_; }

 private:
  bool Held(int64_t value) const;
  int64_t lo_ = 0;
  uint64_t width_ = 0;
  bool beyond_ = false;
  std::vector<uint64_t> bits_;  // allocated at the first value inside the window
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

  // Starts a pass over the file; See then gets every record in file order.
  void BeginPass();
  // A record as an append's scan sees it (after the repair that reading it would make).
  void See(uint32_t dnr, int32_t belegt, int32_t nummer, int32_t externNr);
  // The places and numbers of the new records, in the order of the requests. False when another
  // pass is needed; the next BeginPass widens the window.
  bool Choose(std::vector<Placement>& placements);

 private:
  struct FreePlace {
    uint32_t dnr;
    int32_t nummer;
    int32_t externNr;
  };
  uint32_t count_;
  std::vector<Request> requests_;
  bool keepNumbers_;
  int64_t externLo_ = 1;
  uint64_t width_;
  bool widen_ = false;
  std::vector<FreePlace> free_;     // the places the new records take, first in file order
  int64_t highestBelowLimit_ = -1;  // of every other record, free ones included; -1 none
  HeldValues nummern_, externs_;    // of every other record
};

}  // namespace store
