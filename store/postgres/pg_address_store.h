#pragma once
// The address store in a PostgreSQL database, for several workstations sharing one address book.
// Same rules as the address file: a new address gets one more than the highest Nummer ever given
// below the limit (deleted ones included), never less than the count + 1 and never one another
// address holds; numbers are chosen under a transaction-level advisory lock, so two workstations
// storing at once get different numbers. Texts are stored as UTF-8, each no longer than its
// field in the file, so that export and file import give back the same addresses. Every change
// carries a token of its own, kept with it, so a change whose COMMIT answer was lost is never
// made twice: a new connection asks whether it was kept.

#include <memory>

#include "store/address_store.h"
#include "store/postgres/pg_connection.h"

namespace store {

class PgAddressStore : public AddressStore {
 public:
  // waitSeconds: the longest wait for a lock another connection holds, or for a statement.
  PgAddressStore(std::string conninfo, int waitSeconds);

  std::string Description() const override;
  OpenState Open(Access access, std::string& message) override;
  Lookup Find(int32_t nummer, Address& address) override;
  Lookup Recall(int32_t nummer, Address& address, std::string& error) override;
  HeldWrite UpdateIfHeld(const Address& address) override;
  StoredEntry StoreNew(const Address& address) override;
  HeldWrite UpdateIfHeldRecording(const Address& address, JournalWrite& journal) override;
  StoredEntry StoreNewRecording(const Address& address, JournalWrite& journal) override;
  std::string NotStoredReason(const Address& address, const std::string& why) const override;
  bool Search(std::string_view term, const AddressVisitor& visit) override;
  bool List(const AddressVisitor& visit) override;
  Lookup Delete(int32_t nummer) override;
  HeldWrite Restore(const Address& address) override;
  ImportOutcome Import(std::vector<Address>& addresses) override;
  ImportOutcome ImportUpdating(AddressSource& source) override;
  ImportOutcome ImportUnknown(AddressSource& source) override;
  ImportOutcome TakeOver(const std::vector<Address>& addresses, int32_t highestGiven) override;
  bool Count(uint64_t& count, std::string& error) override;
  CheckState Check(bool repair, const CheckReport& report) override;
  std::vector<std::string> Files() const override { return {}; }
  bool MayWait() const override { return true; }

 private:
  // Connected and the tables in place; false with the reason shown through the message output
  // unless `error` is given.
  bool Ready(std::string* error = nullptr);
  // The work on a connection with the tables in place; a failure's message goes into `error`, or
  // through the message output when none is given. A change must be safe to repeat (kRepeat) or
  // be asked after (kAskAfterCommit): see pg::Retry.
  pg::Outcome Run(const std::function<bool(pg::Connection&, pg::Failure&)>& work, std::string* error = nullptr,
                  pg::Retry retry = pg::Retry::kRepeat);
  // Every address in Nummer order, or those whose search text is LIKE the pattern (UTF-8).
  bool Select(const std::string& likePattern, const AddressVisitor& visit);
  // With a journal row (that fits), the row goes into the same transaction as the address.
  HeldWrite Update(const Address& address, JournalWrite* journal);
  StoredEntry Store(const Address& address, JournalWrite* journal);

  pg::Connection connection_;
  bool schemaReady_ = false;
};

}  // namespace store
