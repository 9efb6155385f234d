/*
 * Builds the evened-out key that identifies a customer and groups stored addresses by it.
 * SameCustomerForm starts from the search form, drops blanks and widens "str" abbreviations.
 * SameCustomerKey joins five such forms with a separator. DoubleGroups hashes each key and sorts
 * by hash, then re-sorts each run of equal hashes by the full key, so only truly equal keys form a
 * group. Each group puts its keeper first, and the groups are ordered by keeper Nummer.
 */
#include "store/same_customer.h"

#include <algorithm>
#include <numeric>

#include "store/search_form.h"

namespace store {
namespace {

bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Lower-case ASCII and every byte from 0xC0 up count as letters; callers pass lowered text, so
  // capitals do not occur.
  return (u >= 'a' && u <= 'z') || u >= 0xC0;
}

// A cheap 64-bit hash (FNV-1a), so that a million keys need not all be held as texts.
uint64_t Hash(std::string_view key) {
  uint64_t h = 1469598103934665603ull;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string SameCustomerForm(std::string_view text) {
  const std::string lowered = SearchForm(text);
  std::string out;
  out.reserve(lowered.size() + 8);
  for (size_t i = 0; i < lowered.size(); ++i) {
    const char c = lowered[i];
    if (c == ' ' || c == '\t') continue;
    // "str." and a "str" that ends a word stand for "strasse" (ß is already ss).
    if (lowered.compare(i, 3, "str") == 0 && (i + 3 == lowered.size() || !IsLetter(lowered[i + 3]))) {
      out += "strasse";
      // Moves past "str", and past a following dot; the loop's ++i then lands behind the
      // abbreviation. Example: "hauptstr. 5" gives "hauptstrasse5", while "strand" keeps its
      // letters because a letter follows.
      i += 2;
      if (i + 1 < lowered.size() && lowered[i + 1] == '.') ++i;
      continue;
    }
    out += c;
  }
  return out;
}

std::string SameCustomerKey(const CustomerTexts& texts) {
  std::string key;
  for (std::string_view text : {texts.name, texts.name2, texts.strasse, texts.stadt, texts.land}) {
    key += SameCustomerForm(text);
    key += '\x1F';  // keeps "ab" + "c" apart from "a" + "bc"
  }
  return key;
}

std::vector<std::vector<size_t>> DoubleGroups(const std::vector<DoubleCandidate>& candidates,
                                              const std::function<CustomerTexts(size_t)>& texts) {
  std::vector<std::pair<uint64_t, size_t>> hashed;
  hashed.reserve(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) hashed.emplace_back(Hash(SameCustomerKey(texts(i))), i);
  std::sort(hashed.begin(), hashed.end());
  const auto keepFirst = [&](size_t a, size_t b) {
    const DoubleCandidate& x = candidates[a];
    const DoubleCandidate& y = candidates[b];
    // A candidate never printed (printed 0) leads only when no one in its group has a print date.
    return x.printed != y.printed ? x.printed > y.printed : x.nummer > y.nummer;
  };
  std::vector<std::vector<size_t>> groups;
  for (size_t run = 0; run < hashed.size();) {
    size_t end = run + 1;
    while (end < hashed.size() && hashed[end].first == hashed[run].first) ++end;
    if (end - run > 1) {
      // Equal hashes are compared by their keys, so that a collision never joins two customers.
      std::vector<std::pair<std::string, size_t>> keyed;
      for (size_t k = run; k < end; ++k) keyed.emplace_back(SameCustomerKey(texts(hashed[k].second)), hashed[k].second);
      std::sort(keyed.begin(), keyed.end());
      for (size_t a = 0; a < keyed.size();) {
        size_t b = a + 1;
        while (b < keyed.size() && keyed[b].first == keyed[a].first) ++b;
        if (b - a > 1) {
          std::vector<size_t> group;
          for (size_t k = a; k < b; ++k) group.push_back(keyed[k].second);
          std::sort(group.begin(), group.end(), keepFirst);
          // Only the part after the keeper is reordered by Nummer, so the chosen keeper stays in
          // front.
          std::sort(group.begin() + 1, group.end(),
                    [&](size_t x, size_t y) { return candidates[x].nummer < candidates[y].nummer; });
          groups.push_back(std::move(group));
        }
        a = b;
      }
    }
    run = end;
  }
  std::sort(groups.begin(), groups.end(),
            [&](const auto& a, const auto& b) { return candidates[a.front()].nummer < candidates[b.front()].nummer; });
  return groups;
}

}  // namespace store
