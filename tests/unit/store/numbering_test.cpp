/*
 * Checks that NumberingRule, given a file of numbered records and a batch of requests, chooses for
 * each request the same slot, Nummer and Extern as a plain model that appends one record after
 * another and rescans the whole file every time. ByTheRule drives the rule in passes: BeginPass,
 * one See per stored record, then Choose, repeating while Choose returns false. The width argument
 * is the window the tests call narrow or wide. The last test also feeds requests in chunks,
 * writing each chunk's placements into the file before the next pass sees it.
 */
#include "store/file/numbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <span>

#include "store/file/record.h"

namespace {

using store::kNumberLimit;
using store::NumberingRule;

// One stored record as See receives it. The model treats belegt 1 as occupied and any other value
// (0, 2, -1) as a free slot.
struct Stored {
  int32_t belegt, nummer, externNr;
};

// The rule as one append after another applies it, by looking at every record each time.
std::vector<NumberingRule::Placement> OneAppendAfterAnother(std::vector<Stored> file,
                                                            const std::vector<NumberingRule::Request>& requests,
                                                            bool keepNumbers) {
  std::vector<NumberingRule::Placement> placements;
  // Every record's numbers, free ones included.
  std::multiset<int64_t> nummern, externs;
  for (const Stored& s : file) {
    nummern.insert(s.nummer);
    externs.insert(s.externNr);
  }
  // Picks the multiset of the given member. Multisets are used because several records may hold
  // the same number.
  const auto holds = [&](int32_t Stored::*field, int64_t value) {
    return (field == &Stored::nummer ? nummern : externs).count(value) > 0;
  };
  for (const NumberingRule::Request& request : requests) {
    const auto count = static_cast<uint32_t>(file.size());
    NumberingRule::Placement p;
    p.dnr = count;
    // Slot choice: the first record whose belegt is not 1, or else count, which appends at the
    // end.
    for (uint32_t d = 0; d < count; ++d) {
      if (file[d].belegt != 1) {
        p.dnr = d;
        break;
      }
    }
    // Nummer starts at count + 1, moves one past the highest Nummer below kNumberLimit, then steps
    // over any Nummer that any record holds. Example from the limit case: the start is 4, the
    // highest Nummer below the limit is kNumberLimit - 1, which gives kNumberLimit; that is held,
    // so the result is kNumberLimit + 1.
    int64_t nummer = int64_t{count} + 1;
    for (const Stored& s : file) {
      if (s.nummer < kNumberLimit && s.nummer >= nummer) nummer = int64_t{s.nummer} + 1;
    }
    while (nummer < INT32_MAX && holds(&Stored::nummer, nummer)) ++nummer;
    // Extern starts at the caller's value but at least 1. In the freed-places case 1, 2 and 3 are
    // held, so the first request gets 4.
    int64_t externNr = std::max(request.externNr, 1);
    while (externNr < INT32_MAX && holds(&Stored::externNr, externNr)) ++externNr;
    p.nummer = static_cast<int32_t>(nummer);
    p.externNr = static_cast<int32_t>(externNr);
    placements.push_back(p);
    CNumberedRecord written;
    written.Belegt = 1;
    // With keepNumbers the placement is still reported, but the request's own numbers are stored
    // and block later choices. In the kept-numbers case, stored Nummer 9 makes the next one 10.
    written.Nummer = keepNumbers ? request.nummer : p.nummer;
    written.Extern = keepNumbers ? request.externNr : p.externNr;
    if (!written.IsValid()) written.Repair();  // as Write stores it
    const Stored stored{1, written.Nummer, written.Extern};
    if (p.dnr == count) {
      file.push_back(stored);
    } else {
      // Overwriting a freed slot releases one copy of its old numbers. That is why the second
      // freed-places request gets Extern 2 once slot 1 is overwritten.
      nummern.erase(nummern.find(file[p.dnr].nummer));
      externs.erase(externs.find(file[p.dnr].externNr));
      file[p.dnr] = stored;
    }
    nummern.insert(stored.nummer);
    externs.insert(stored.externNr);
  }
  return placements;
}

// Repeats passes over the unchanged file until Choose succeeds, reporting in passes how many it
// took.
std::vector<NumberingRule::Placement> ByTheRule(const std::vector<Stored>& file,
                                                const std::vector<NumberingRule::Request>& requests, bool keepNumbers,
                                                uint64_t width, int& passes) {
  NumberingRule rule(static_cast<uint32_t>(file.size()), requests, keepNumbers, width);
  std::vector<NumberingRule::Placement> placements;
  for (passes = 1;; ++passes) {
    rule.BeginPass();
    for (uint32_t d = 0; d < file.size(); ++d) rule.See(d, file[d].belegt, file[d].nummer, file[d].externNr);
    if (rule.Choose(placements)) return placements;
  }
}

void ExpectSame(const std::vector<NumberingRule::Placement>& a, const std::vector<NumberingRule::Placement>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].dnr, b[i].dnr) << "new record " << i;
    EXPECT_EQ(a[i].nummer, b[i].nummer) << "new record " << i;
    EXPECT_EQ(a[i].externNr, b[i].externNr) << "new record " << i;
  }
}

TEST(NumberingRule, ChoosesWhatOneAppendAfterAnotherWouldInFilesOfEveryKind) {
  struct Case {
    const char* what;
    std::vector<Stored> file;
    std::vector<NumberingRule::Request> requests;
    bool keepNumbers;
    std::vector<NumberingRule::Placement> expected;
  };
  // Expected placements are {dnr, nummer, externNr}; requests are {nummer, externNr}.
  const std::vector<Case> cases = {
      {"empty file", {}, {{0, 0}, {0, 0}}, false, {{0, 1, 1}, {1, 2, 2}}},
      {"freed places first, numbers of freed records not given again",
       {{1, 1, 1}, {0, 2, 2}, {1, 3, 3}, {0, 5, 5}},
       {{0, 0}, {0, 0}, {0, 0}},
       false,
       {{1, 6, 4}, {3, 7, 2}, {4, 8, 5}}},
      {"Extern from the caller's value",
       {{1, 1, 1}, {1, 2, 2}, {1, 3, 4}},
       {{0, 3}, {0, 4}, {0, 0}},
       false,
       {{3, 4, 3}, {4, 5, 5}, {5, 6, 6}}},
      {"numbers from the limit on do not count but are not given out",
       {{1, kNumberLimit, 1}, {1, 12, 2}, {1, kNumberLimit - 1, 3}},
       {{0, 0}, {0, 0}},
       false,
       {{3, kNumberLimit + 1, 4}, {4, kNumberLimit + 2, 5}}},
      {"a freed place that held the highest number lowers the next one once taken",
       {{0, kNumberLimit - 1, 7}, {1, 50, 1}},
       {{0, 0}, {0, 0}},
       false,
       {{0, kNumberLimit, 2}, {2, 51, 3}}},
      {"kept numbers still count for the next record", {{1, 4, 4}}, {{9, 2}, {0, 0}}, true, {{1, 5, 2}, {2, 10, 1}}},
      {"Extern beyond its range is stored as -1",
       {{1, 1, CNumberedRecord::kExternMax}},
       {{0, CNumberedRecord::kExternMax}, {0, CNumberedRecord::kExternMax}},
       false,
       {{1, 2, CNumberedRecord::kExternMax + 1}, {2, 3, CNumberedRecord::kExternMax + 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSame(OneAppendAfterAnother(c.file, c.requests, c.keepNumbers), c.expected);
    // The rule must match the model at the first width and at width 2.
    for (const uint64_t width : {NumberingRule::kFirstWidth, uint64_t{2}}) {
      int passes = 0;
      ExpectSame(ByTheRule(c.file, c.requests, c.keepNumbers, width, passes), c.expected);
    }
  }
}

TEST(NumberingRule, RandomFilesGiveWhatOneAppendAfterAnotherGivesAndWideWindowsNeedOnePass) {
  std::mt19937 random(17);
  const auto pick = [&random](std::initializer_list<int32_t> values) {
    return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(random));
  };
  const auto small = [&random](int lo, int hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  int widened = 0;
  for (int round = 0; round < 1000; ++round) {
    std::vector<Stored> file(static_cast<size_t>(small(0, 30)));
    for (Stored& s : file) {
      // Slot states include 2 and -1. Nummern fall mostly near zero and sometimes around
      // kNumberLimit, and Externs sometimes land at or far past kExternMax.
      s.belegt = pick({1, 1, 1, 0, 0, 2, -1});
      s.nummer = pick({0, 1, 1}) ? small(-3, 40) : small(kNumberLimit - 3, kNumberLimit + 6);
      s.externNr = pick({0, 1, 1, 1}) ? small(-2, 40) : pick({CNumberedRecord::kExternMax, 1000000, INT32_MAX});
    }
    std::vector<NumberingRule::Request> requests(static_cast<size_t>(small(1, 6)));
    for (NumberingRule::Request& r : requests) r = {small(-2, 45), pick({0, 0, 1, 5, 20, -4})};
    const bool keep = small(0, 4) == 0;
    SCOPED_TRACE("round " + std::to_string(round));
    const auto expected = OneAppendAfterAnother(file, requests, keep);
    int passes = 0;
    ExpectSame(ByTheRule(file, requests, keep, NumberingRule::kFirstWidth, passes), expected);
    // At kFirstWidth every random file must be settled in one pass; at width 4, extra passes are
    // counted in widened.
    EXPECT_EQ(passes, 1);
    ExpectSame(ByTheRule(file, requests, keep, 4, passes), expected);
    if (passes > 1) ++widened;
    // Stops at the first failing round so one fault is not reported a thousand times.
    if (HasFailure()) return;
  }
  EXPECT_GT(widened, 0);  // the narrow window did need further passes
}

// Writes placed requests into the file as an append stores them.
void WriteInto(std::vector<Stored>& file, const std::vector<NumberingRule::Placement>& placements,
               std::span<const NumberingRule::Request> requests, bool keepNumbers) {
  // Stores each record the way the model does: keepNumbers keeps the request's numbers, an invalid
  // record is repaired, and a dnr equal to the size appends.
  for (size_t i = 0; i < placements.size(); ++i) {
    CNumberedRecord written;
    written.Belegt = 1;
    written.Nummer = keepNumbers ? requests[i].nummer : placements[i].nummer;
    written.Extern = keepNumbers ? requests[i].externNr : placements[i].externNr;
    if (!written.IsValid()) written.Repair();
    const Stored stored{1, written.Nummer, written.Extern};
    if (placements[i].dnr == file.size()) {
      file.push_back(stored);
    } else {
      file[placements[i].dnr] = stored;
    }
  }
}

TEST(NumberingRule, ThousandsOfRequestsInANarrowWindowGiveWhatOneAppendAfterAnotherGives) {
  // A file with free places, Externs in runs, a Nummer just below the limit (so new ones go on
  // from it) and values far beyond a narrow window, so that passes are repeated; and a small file
  // with nothing beyond the window, so that new records land beyond it. The requests come all at
  // once and in parts of varying size.
  std::mt19937 random(5);
  const auto small = [&random](int lo, int hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  for (const int variant : {0, 1, 2, 3}) {
    // Odd variants keep the caller's numbers. Variants 0 and 1 use the large file with values far
    // out, and 2 and 3 the small one.
    const bool keep = variant % 2 == 1, far = variant < 2;
    SCOPED_TRACE(std::string(keep ? "numbers kept, " : "numbers given, ") + (far ? "values far out" : "small file"));
    std::vector<Stored> file;
    // Record i gets Nummer i + 1. Every third record gets an Extern counting 1, 2, 3, and the
    // others get 2i + 7. In the large file, record 700 sits just below kNumberLimit and a few
    // values jump far beyond.
    for (int32_t i = 0; i < (far ? 1500 : 12); ++i) {
      const int32_t belegt = small(0, 9) == 0 ? 0 : 1;
      int32_t nummer = i + 1, externNr = i % 3 == 0 ? i / 3 + 1 : 2 * i + 7;
      if (far) {
        if (i == 700) nummer = kNumberLimit - 1;
        if (small(0, 30) == 0) nummer = kNumberLimit + small(0, 4000);
        if (small(0, 20) == 0) externNr = small(2000, 9000);
      }
      file.push_back({belegt, nummer, externNr});
    }
    std::vector<NumberingRule::Request> requests(3000);
    // One request in four asks for an Extern from 1 to 3000; the rest ask for 0.
    for (NumberingRule::Request& r : requests) r = {small(0, 5000), small(0, 3) == 0 ? small(1, 3000) : 0};
    const auto expected = OneAppendAfterAnother(file, requests, keep);

    int passes = 0;
    // All 3000 requests at once at width 64 must match the model, and in the large file they must
    // need more than one pass.
    ExpectSame(ByTheRule(file, requests, keep, 64, passes), expected);
    if (far) {
      EXPECT_GT(passes, 1);
    }

    std::vector<Stored> growing = file;
    // This rule is told only how many requests will come; they then arrive in chunks of 1 to 400.
    NumberingRule rule(static_cast<uint32_t>(growing.size()), uint64_t{requests.size()}, keep, 64);
    std::vector<NumberingRule::Placement> all, part;
    const auto pass = [&] {
      rule.BeginPass();
      for (uint32_t d = 0; d < growing.size(); ++d) {
        rule.See(d, growing[d].belegt, growing[d].nummer, growing[d].externNr);
      }
    };
    pass();
    int repeated = 0;
    for (size_t first = 0; first < requests.size();) {
      const std::span<const NumberingRule::Request> chunk(requests.data() + first,
                                                          std::min<size_t>(small(1, 400), requests.size() - first));
      // When Choose cannot place a chunk, the file is passed over again and the same chunk is
      // retried. The large file must hit this at least once.
      if (!rule.Choose(chunk, part)) {
        ++repeated;
        pass();
        continue;
      }
      // Writing the chunk before the next pass lets later chunks see its records as taken.
      WriteInto(growing, part, chunk, keep);
      all.insert(all.end(), part.begin(), part.end());
      first += chunk.size();
    }
    ExpectSame(all, expected);
    if (far) {
      EXPECT_GT(repeated, 0);
    }
  }
}

}  // namespace
