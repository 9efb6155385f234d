#pragma once
// The address store on "daten/formadr.dat": a thin layer over the record file engine, so the
// window, the tool and the server store share one interface.

#include "store/address_store.h"

namespace store {

class FileAddressStore : public AddressStore {
 public:
  std::string Description() const override;
  OpenState Open(Access access, std::string& message) override;
  Lookup Find(int32_t nummer, Address& address) override;
  Lookup Recall(int32_t nummer, Address& address, std::string& error) override;
  HeldWrite UpdateIfHeld(const Address& address) override;
  StoredEntry StoreNew(const Address& address) override;
  std::string NotStoredReason(const Address& address, const std::string& why) const override;
  bool Search(std::string_view term, const AddressVisitor& visit) override;
  bool List(const AddressVisitor& visit) override;
  Lookup Delete(int32_t nummer) override;
  HeldWrite Restore(const Address& address) override;
  ImportOutcome Import(std::vector<Address>& addresses) override;
  ImportOutcome ImportFrom(AddressSource& source) override;
  ImportOutcome ImportUpdating(AddressSource& source) override;
  ImportOutcome ImportUnknown(AddressSource& source) override;
  ImportOutcome TakeOver(const std::vector<Address>& addresses, int32_t highestGiven) override;
  bool Count(uint64_t& count, std::string& error) override;
  CheckState Check(bool repair, const CheckReport& report) override;
  std::vector<std::string> Files() const override;

  // The highest Nummer below the limit that any record holds, free ones included: where the
  // file's numbering stands.
  bool HighestGiven(int32_t& highest, std::string& error);
};

}  // namespace store
