#pragma once
// The recipients of a batch of printed forms on their way into the address book: which of them
// the book does not hold yet. Two addresses are the same recipient when their address lines
// (Name to Land) are equal, letter case ignored (code page 1252); the purpose lines and the date
// belong to each consignment. A store looks at each stored address once and asks here, so that a
// book of any size is compared in the memory of the batch alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/address.h"
#include "store/address_store.h"

namespace store {

// Name, Name2, Strasse, Stadt and Land: the first texts of kAddressTexts.
inline constexpr size_t kAddressLines = 5;
static_assert(kAddressTexts[kAddressLines - 1].member == &Address::Land);

bool SameAddressLines(const Address& a, const Address& b);
// Equal for the same recipient (case ignored); different ones collide only by chance.
uint64_t AddressLinesHash(const Address& address);

class BatchRecipients {
 public:
  // Takes every address of the source; one equal to an earlier one is a double and dropped.
  // False with the source's reason.
  bool Read(AddressSource& source, std::string& error);
  size_t Count() const { return count_; }
  // The stored address: a recipient equal to it is known and will not be stored.
  void Compare(const Address& stored);
  // Starts the comparison again (a store that repeats its look through the book).
  void ForgetKnown();
  // The recipients that equal neither a stored address nor one before them, in their order.
  std::vector<Address> Unknown() const;
  // Every recipient once, known or not, for a store that looks them up itself.
  const std::vector<Address>& Distinct() const { return rows_; }

 private:
  size_t count_ = 0;
  std::vector<Address> rows_;
  std::vector<bool> known_;
  std::unordered_multimap<uint64_t, size_t> byHash_;
};

}  // namespace store
