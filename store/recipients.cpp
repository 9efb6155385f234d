/*
 * Decides which recipients of a batch are new to the address book. SameAddressLines compares the
 * five address lines regardless of letter case, and AddressLinesHash gives a matching bucket key.
 * BatchRecipients keeps one row per distinct recipient, with a hash-to-index multimap over the
 * rows. Read must come first; each Compare then marks rows known, and Unknown returns the rest.
 */
#include "store/recipients.h"

#include "text/cp1252.h"

namespace store {
namespace {

// FNV-1a over the lower-cased bytes, one zero byte after each line so that "ab|c" and "a|bc"
// differ.
uint64_t Mix(uint64_t hash, unsigned char byte) { return (hash ^ byte) * 0x100000001B3ull; }

}  // namespace

bool SameAddressLines(const Address& a, const Address& b) {
  for (size_t i = 0; i < kAddressLines; ++i) {
    if (!text::EqualsNoCase(a.*kAddressTexts[i].member, b.*kAddressTexts[i].member)) return false;
  }
  return true;
}

uint64_t AddressLinesHash(const Address& address) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < kAddressLines; ++i) {
    for (const char c : address.*kAddressTexts[i].member)
      hash = Mix(hash, static_cast<unsigned char>(text::ToLower(c)));
    hash = Mix(hash, 0);
  }
  return hash;
}

bool BatchRecipients::Read(AddressSource& source, std::string& error) {
  std::vector<Address> part;
  for (;;) {
    // Takes up to 4096 addresses per round; an empty part means the source is exhausted.
    if (!source.Next(4096, part, error)) return false;
    if (part.empty()) break;
    for (Address& address : part) {
      // Counts every address read, doubles included, so Count can exceed the number of rows.
      ++count_;
      const uint64_t hash = AddressLinesHash(address);
      const auto [first, last] = byHash_.equal_range(hash);
      bool twice = false;
      // An equal hash only proposes a candidate; the full line comparison decides, so a collision
      // never drops a distinct recipient.
      for (auto it = first; it != last && !twice; ++it) twice = SameAddressLines(rows_[it->second], address);
      if (twice) continue;
      byHash_.emplace(hash, rows_.size());
      rows_.push_back(std::move(address));
    }
  }
  // Every row starts unknown; known_ matches rows_ in size only from here on, so Compare needs a
  // finished Read.
  known_.assign(rows_.size(), false);
  return true;
}

void BatchRecipients::Compare(const Address& stored) {
  const auto [first, last] = byHash_.equal_range(AddressLinesHash(stored));
  for (auto it = first; it != last; ++it) {
    if (SameAddressLines(rows_[it->second], stored)) known_[it->second] = true;
  }
}

void BatchRecipients::ForgetKnown() { known_.assign(rows_.size(), false); }

std::vector<Address> BatchRecipients::Unknown() const {
  std::vector<Address> unknown;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!known_[i]) unknown.push_back(rows_[i]);
  }
  return unknown;
}

}  // namespace store
