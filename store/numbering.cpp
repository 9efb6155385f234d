#include "store/numbering.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

#include "store/record.h"

namespace store {
namespace {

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
  bits_.clear();
}

void HeldValues::Add(int64_t value) {
  if (value < lo_) return;
  const uint64_t offset = static_cast<uint64_t>(value - lo_);
  if (offset >= width_) {
    beyond_ = true;
    return;
  }
  if (bits_.empty()) bits_.assign(static_cast<size_t>((width_ + 63) / 64), 0);
  bits_[offset / 64] |= uint64_t{1} << (offset % 64);
}

bool HeldValues::Held(int64_t value) const {
  if (bits_.empty() || value < lo_) return false;
  const uint64_t offset = static_cast<uint64_t>(value - lo_);
  return offset < width_ && (bits_[offset / 64] >> (offset % 64) & 1) != 0;
}

bool HeldValues::SmallestFree(int64_t from, const std::multiset<int64_t>& extra, int64_t& answer) const {
  int64_t v = std::max(from, lo_);
  const int64_t end = lo_ + static_cast<int64_t>(width_);
  while (v < INT32_MAX) {
    if (v >= end && beyond_) return false;
    if (!bits_.empty() && v < end) {
      // Past a run of held values a word at a time.
      const uint64_t offset = static_cast<uint64_t>(v - lo_);
      const uint64_t free = ~bits_[offset / 64] >> (offset % 64);
      if (free == 0) {
        v += static_cast<int64_t>(64 - offset % 64);
        continue;
      }
      v += std::countr_zero(free);
      if (v >= end) continue;
    }
    if (extra.count(v) == 0) break;
    ++v;
  }
  answer = std::min<int64_t>(v, INT32_MAX);
  return true;
}

NumberingRule::NumberingRule(uint32_t count, std::vector<Request> requests, bool keepNumbers, uint64_t firstWidth)
    : count_(count), requests_(std::move(requests)), keepNumbers_(keepNumbers), width_(firstWidth) {
  // Every Extern is looked for from the lowest starting value on.
  if (!requests_.empty()) {
    externLo_ = INT32_MAX;
    for (const Request& request : requests_) externLo_ = std::min<int64_t>(externLo_, std::max(request.externNr, 1));
  }
}

void NumberingRule::BeginPass() {
  if (widen_) width_ *= 4;
  widen_ = false;
  free_.clear();
  highestBelowLimit_ = INT64_MIN;
  // A new Nummer is looked for among the held ones only from the limit on, and never below the count.
  nummern_.Reset(std::max<int64_t>(int64_t{count_} + 1, kNumberLimit), width_);
  externs_.Reset(externLo_, width_);
}

void NumberingRule::See(uint32_t dnr, int32_t belegt, int32_t nummer, int32_t externNr) {
  // The first free places are the new records' own: their numbers count only until one takes it.
  if (belegt != 1 && free_.size() < requests_.size()) {
    free_.push_back({dnr, nummer, externNr});
    return;
  }
  if (nummer < kNumberLimit) highestBelowLimit_ = std::max<int64_t>(highestBelowLimit_, nummer);
  nummern_.Add(nummer);
  externs_.Add(externNr);
}

bool NumberingRule::Choose(std::vector<Placement>& placements) {
  placements.clear();
  placements.reserve(requests_.size());
  // Numbers held besides the other records: those of the free places not yet taken and those
  // of the new records already placed.
  std::multiset<int64_t> extraNummern, extraExterns;
  std::multiset<int64_t> freeBelowLimit;
  for (const FreePlace& place : free_) {
    extraNummern.insert(place.nummer);
    extraExterns.insert(place.externNr);
    if (place.nummer < kNumberLimit) freeBelowLimit.insert(place.nummer);
  }
  int64_t highestNewBelowLimit = INT64_MIN;
  uint32_t count = count_;
  for (size_t i = 0; i < requests_.size(); ++i) {
    const Request& request = requests_[i];
    Placement placement;
    const bool reuses = i < free_.size();
    placement.dnr = reuses ? free_[i].dnr : count;

    int64_t highest = std::max(highestBelowLimit_, highestNewBelowLimit);
    if (!freeBelowLimit.empty()) highest = std::max(highest, *freeBelowLimit.rbegin());
    int64_t nummer = std::max<int64_t>(int64_t{count} + 1, highest == INT64_MIN ? 0 : highest + 1);
    // Below the limit every held number is at most `highest`; from the limit on the window tells.
    if (nummer >= kNumberLimit && !nummern_.SmallestFree(nummer, extraNummern, nummer)) {
      widen_ = true;
      return false;
    }
    placement.nummer = static_cast<int32_t>(std::min<int64_t>(nummer, INT32_MAX));

    int64_t externNr = 0;
    if (!externs_.SmallestFree(std::max(request.externNr, 1), extraExterns, externNr)) {
      widen_ = true;
      return false;
    }
    placement.externNr = static_cast<int32_t>(externNr);
    placements.push_back(placement);

    // The place now holds the new record's numbers instead of its old ones.
    if (reuses) {
      extraNummern.erase(extraNummern.find(free_[i].nummer));
      extraExterns.erase(extraExterns.find(free_[i].externNr));
      if (free_[i].nummer < kNumberLimit) freeBelowLimit.erase(freeBelowLimit.find(free_[i].nummer));
    } else {
      ++count;
    }
    const auto [storedNummer, storedExtern] = keepNumbers_ ? AsStored(request.nummer, request.externNr)
                                                           : AsStored(placement.nummer, placement.externNr);
    extraNummern.insert(storedNummer);
    extraExterns.insert(storedExtern);
    if (storedNummer < kNumberLimit) highestNewBelowLimit = std::max<int64_t>(highestNewBelowLimit, storedNummer);
  }
  return true;
}

}  // namespace store
