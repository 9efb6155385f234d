#include "store/file/numbering.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <iterator>
#include <utility>

#include "store/file/record.h"

namespace store {
namespace {

constexpr uint64_t kFull = ~uint64_t{0};

// The numbers as they land in the file: a written record is repaired into range first.
std::pair<int32_t, int32_t> AsStored(int32_t nummer, int32_t externNr) {
  CNumberedRecord stored;
  stored.Belegt = 1;
  stored.Nummer = nummer;
  stored.Extern = externNr;
  if (!stored.IsValid()) stored.Repair();
  return {stored.Nummer, stored.Extern};
}

}  // namespace

void HeldValues::Reset(int64_t lo, uint64_t width) {
  lo_ = lo;
  width_ = width;
  beyond_ = false;
  levels_.clear();
  outside_.clear();
  holds_.clear();
}

void HeldValues::SetBit(size_t level, uint64_t index) {
  uint64_t& word = levels_[level][index / 64];
  word |= uint64_t{1} << (index % 64);
  if (word == kFull && level + 1 < levels_.size()) SetBit(level + 1, index / 64);
}

void HeldValues::ClearBit(size_t level, uint64_t index) {
  uint64_t& word = levels_[level][index / 64];
  const bool wasFull = word == kFull;
  word &= ~(uint64_t{1} << (index % 64));
  if (wasFull && level + 1 < levels_.size()) ClearBit(level + 1, index / 64);
}

uint64_t HeldValues::NextClear(size_t level, uint64_t index) const {
  const std::vector<uint64_t>& words = levels_[level];
  const uint64_t end = uint64_t{words.size()} * 64;
  if (index >= end) return end;
  const uint64_t w = index / 64;
  const uint64_t clear = ~words[w] & (kFull << (index % 64));
  if (clear != 0) return w * 64 + static_cast<uint64_t>(std::countr_zero(clear));
  // The rest of this word is taken: on in the first word that is not full.
  uint64_t next = w + 1;
  if (level + 1 < levels_.size()) {
    next = NextClear(level + 1, next);
  } else {
    while (next < words.size() && words[next] == kFull) ++next;
  }
  if (next >= words.size()) return end;
  return next * 64 + static_cast<uint64_t>(std::countr_zero(~words[next]));
}

void HeldValues::Mark(int64_t value) {
  if (value < lo_) return;
  const uint64_t offset = static_cast<uint64_t>(value - lo_);
  if (offset >= width_) {
    // Into the run that ends at the value, joined with the one that starts behind it.
    auto after = outside_.upper_bound(value);
    if (after != outside_.begin() && std::prev(after)->second > value) return;
    int64_t first = value, end = value + 1;
    if (after != outside_.begin() && std::prev(after)->second == value) {
      first = std::prev(after)->first;
      outside_.erase(std::prev(after));
    }
    if (after != outside_.end() && after->first == end) {
      end = after->second;
      outside_.erase(after);
    }
    outside_[first] = end;
    return;
  }
  if (levels_.empty()) {
    // As many levels as it takes to come down to one word.
    uint64_t words = (width_ + 63) / 64;
    for (;;) {
      levels_.emplace_back(static_cast<size_t>(words), 0);
      if (words == 1) break;
      words = (words + 63) / 64;
    }
  }
  SetBit(0, offset);
}

void HeldValues::Unmark(int64_t value) {
  if (value < lo_) return;
  const uint64_t offset = static_cast<uint64_t>(value - lo_);
  if (offset < width_) {
    if (!levels_.empty()) ClearBit(0, offset);
    return;
  }
  auto run = outside_.upper_bound(value);
  if (run == outside_.begin() || std::prev(run)->second <= value) return;
  --run;
  const int64_t first = run->first, end = run->second;
  outside_.erase(run);
  if (first < value) outside_[first] = value;
  if (value + 1 < end) outside_[value + 1] = end;
}

bool HeldValues::IsTaken(int64_t value) const {
  if (value < lo_) return false;
  const uint64_t offset = static_cast<uint64_t>(value - lo_);
  if (offset < width_) return !levels_.empty() && (levels_[0][offset / 64] >> (offset % 64) & 1) != 0;
  const auto after = outside_.upper_bound(value);
  return after != outside_.begin() && std::prev(after)->second > value;
}

void HeldValues::Add(int64_t value) {
  if (value < lo_) return;
  if (static_cast<uint64_t>(value - lo_) >= width_) {
    beyond_ = true;
    return;
  }
  Mark(value);
}

void HeldValues::Take(int64_t value) {
  if (value < lo_) return;
  if (const auto held = holds_.find(value); held != holds_.end()) held->second.taken = true;
  Mark(value);
}

void HeldValues::Hold(int64_t value) {
  if (value < lo_) return;
  auto [held, added] = holds_.try_emplace(value);
  if (added) held->second.taken = IsTaken(value);
  ++held->second.count;
  Mark(value);
}

void HeldValues::Release(int64_t value) {
  const auto held = holds_.find(value);
  if (held == holds_.end()) return;
  if (--held->second.count > 0) return;
  if (!held->second.taken) Unmark(value);
  holds_.erase(held);
}

bool HeldValues::SmallestFree(int64_t from, int64_t& answer) const {
  int64_t v = std::max(from, lo_);
  const int64_t end = lo_ + static_cast<int64_t>(width_);
  if (v < end) {
    const uint64_t offset = static_cast<uint64_t>(v - lo_);
    const uint64_t free = levels_.empty() ? offset : NextClear(0, offset);
    if (free < width_) {
      answer = std::min<int64_t>(lo_ + static_cast<int64_t>(free), INT32_MAX);
      return true;
    }
    v = end;
  }
  if (v >= INT32_MAX) {
    answer = INT32_MAX;
    return true;
  }
  if (beyond_) return false;
  // A run taken there ends at a free value.
  const auto after = outside_.upper_bound(v);
  if (after != outside_.begin() && std::prev(after)->second > v) v = std::prev(after)->second;
  answer = std::min<int64_t>(v, INT32_MAX);
  return true;
}

NumberingRule::NumberingRule(uint32_t count, std::vector<Request> requests, bool keepNumbers, uint64_t firstWidth)
    : count_(count),
      requests_(std::move(requests)),
      requestsLeft_(requests_.size()),
      keepNumbers_(keepNumbers),
      width_(firstWidth) {
  // Every Extern is looked for from the lowest starting value on.
  if (!requests_.empty()) {
    externLo_ = INT32_MAX;
    for (const Request& request : requests_) externLo_ = std::min<int64_t>(externLo_, std::max(request.externNr, 1));
  }
}

NumberingRule::NumberingRule(uint32_t count, uint64_t requestCount, bool keepNumbers, uint64_t firstWidth)
    : count_(count), requestsLeft_(requestCount), keepNumbers_(keepNumbers), width_(firstWidth) {}

void NumberingRule::BeginPass() {
  if (widen_) width_ *= 4;
  widen_ = false;
  // What the Choose calls since the last pass placed is in the file now.
  count_ += appended_;
  requestsLeft_ -= std::min(requestsLeft_, placed_);
  placed_ = 0;
  appended_ = 0;
  prepared_ = false;
  highestNewBelowLimit_ = INT64_MIN;
  free_.clear();
  highestBelowLimit_ = INT64_MIN;
  // A new Nummer is looked for among the held ones only from the limit on, and never below the count.
  nummern_.Reset(std::max<int64_t>(int64_t{count_} + 1, kNumberLimit), width_);
  externs_.Reset(externLo_, width_);
}

void NumberingRule::See(uint32_t dnr, int32_t belegt, int32_t nummer, int32_t externNr) {
  // The first free places are the new records' own: their numbers count only until one takes it.
  if (belegt != 1 && free_.size() < requestsLeft_) {
    free_.push_back({dnr, nummer, externNr});
    return;
  }
  if (nummer < kNumberLimit) highestBelowLimit_ = std::max<int64_t>(highestBelowLimit_, nummer);
  nummern_.Add(nummer);
  externs_.Add(externNr);
}

std::vector<uint32_t> NumberingRule::FreePlaces() const {
  std::vector<uint32_t> places;
  places.reserve(free_.size());
  for (const FreePlace& place : free_) places.push_back(place.dnr);
  return places;
}

void NumberingRule::Prepare() {
  // The numbers of the free places are held until a new record takes the place.
  freeHighest_.assign(free_.size() + 1, INT64_MIN);
  for (size_t i = free_.size(); i-- > 0;) {
    nummern_.Hold(free_[i].nummer);
    externs_.Hold(free_[i].externNr);
    freeHighest_[i] =
        free_[i].nummer < kNumberLimit ? std::max<int64_t>(freeHighest_[i + 1], free_[i].nummer) : freeHighest_[i + 1];
  }
  prepared_ = true;
}

bool NumberingRule::Choose(std::vector<Placement>& placements) { return Choose(requests_, placements); }

bool NumberingRule::Choose(std::span<const Request> requests, std::vector<Placement>& placements) {
  placements.clear();
  placements.reserve(requests.size());
  if (!prepared_) Prepare();
  uint64_t placed = placed_;
  uint32_t appended = appended_;
  int64_t highestNew = highestNewBelowLimit_;
  for (const Request& request : requests) {
    Placement placement;
    const bool reuses = placed < free_.size();
    const uint32_t count = count_ + appended;
    placement.dnr = reuses ? free_[placed].dnr : count;

    // The free places not taken yet still count with their numbers.
    const int64_t highest =
        std::max({highestBelowLimit_, highestNew, freeHighest_[std::min<size_t>(placed, free_.size())]});
    int64_t nummer = std::max<int64_t>(int64_t{count} + 1, highest == INT64_MIN ? 0 : highest + 1);
    // Below the limit every held number is at most `highest`; from the limit on the window tells.
    if (nummer >= kNumberLimit && !nummern_.SmallestFree(nummer, nummer)) {
      widen_ = true;
      return false;
    }
    placement.nummer = static_cast<int32_t>(std::min<int64_t>(nummer, INT32_MAX));

    int64_t externNr = 0;
    if (!externs_.SmallestFree(std::max(request.externNr, 1), externNr)) {
      widen_ = true;
      return false;
    }
    placement.externNr = static_cast<int32_t>(externNr);
    placements.push_back(placement);

    // The place now holds the new record's numbers instead of its old ones.
    if (reuses) {
      nummern_.Release(free_[placed].nummer);
      externs_.Release(free_[placed].externNr);
    } else {
      ++appended;
    }
    ++placed;
    const auto [storedNummer, storedExtern] =
        keepNumbers_ ? AsStored(request.nummer, request.externNr) : AsStored(placement.nummer, placement.externNr);
    nummern_.Take(storedNummer);
    externs_.Take(storedExtern);
    if (storedNummer < kNumberLimit) highestNew = std::max<int64_t>(highestNew, storedNummer);
  }
  placed_ = placed;
  appended_ = appended;
  highestNewBelowLimit_ = highestNew;
  return true;
}

}  // namespace store
