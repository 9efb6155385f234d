#pragma once
// The address book as the window and the address tool see it: one interface over the address file
// "daten/formadr.dat" and the address database on a PostgreSQL server. Which one is in use comes
// from the key "Adressdatenbank" of "data.ini": a connection string selects the server, no key
// the file. Texts are code page 1252 like every model text; failures come back as German
// sentences (code page 1252) or go through the store's message output, as the file store's
// engine has always shown them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_keys.h"
#include "store/address.h"
#include "store/journal_row.h"
#include "store/number_limit.h"
#include "store/stored_entry.h"

namespace store {

// All or nothing: written is the number of addresses stored (all of them) or 0 with the reason.
// unknown: the server may have kept them (the answer to the COMMIT was lost and could not be
// asked for); error then says so and how to check.
struct ImportOutcome {
  size_t written = 0;
  // An import by number: of the written, how many changed a stored address, were stored new, and
  // were found as they are stored (not written again).
  size_t updated = 0, added = 0, unchanged = 0;
  std::string error;
  bool unknown = false;
};

// Why an address of an import cannot be stored as it is, the same on every store: a text longer
// than MaxChars ("Adresse 3 (Nummer 12), Feld Name2: Der Text ist länger als 39 Zeichen."), or
// empty. position: its place in the import, from 1.
std::string TextTooLong(const Address& address, size_t position);
// The same for the first such address of a list whose first is at `firstPosition`.
std::string TextsTooLong(const std::vector<Address>& addresses, size_t firstPosition = 1);

enum class Lookup { kFound, kMissing, kFailed };

// How a check went: kSound, a fault found (kFaulty), or the store could not be read (kFailed).
enum class CheckState { kSound, kFaulty, kFailed };
// One line of a check's report; error lines go where errors go.
using CheckReport = std::function<void(bool isError, const std::string& line)>;

// Called for each address; returning false stops the walk. The address is valid during the call.
using AddressVisitor = std::function<bool(const Address&)>;

// What a write of a recalled address came to: written, no longer there under its Nummer (gone),
// or failed with the reason as one message for the user (code page 1252).
struct HeldWrite {
  enum class State { kDone, kGone, kFailed };
  State state = State::kFailed;
  std::string reason;
};

// The journal row of a print, written with the address the print stored: in the same transaction
// where the store has both, right after the address otherwise; only when the address was written.
// Its nummer is then the address's, its lfd the journal's.
struct JournalWrite {
  JournalRow row;
  bool recorded = false;
  // The server may have kept it: the answer to the COMMIT was lost and could not be asked for.
  bool unknown = false;
  std::string message;  // when not recorded though the address was written: why (code page 1252)
};

// The addresses of an import, handed out a part at a time, so that a large import is never held
// whole.
class AddressSource {
 public:
  virtual ~AddressSource() = default;
  // How many addresses the source gives in all.
  virtual size_t Count() const = 0;
  // The next addresses (replacing those in `addresses`): at most max, fewer only at the end, none
  // after it. False with the German reason when they cannot be given.
  virtual bool Next(size_t max, std::vector<Address>& addresses, std::string& error) = 0;
  // Starts the addresses again from the first, for a store that needs to read them twice. False
  // with the German reason when they cannot be given again.
  virtual bool Rewind(std::string& error);
};

class AddressStore {
 public:
  virtual ~AddressStore() = default;

  // What the user is told the addresses live in, e.g. for the options sheet.
  virtual std::string Description() const = 0;
  // Makes sure the store can be used for what follows: kRead changes nothing (and creates
  // nothing), kChange works on what is there, kCreate may create the store. `message` holds the
  // German reason when the state is not kReady, and may hold a warning when it is. Every other
  // call also connects or opens by itself; this is for saying early and plainly what is wrong.
  enum class Access { kRead, kChange, kCreate };
  enum class OpenState { kReady, kMissing, kUnreachable };
  virtual OpenState Open(Access access, std::string& message) = 0;

  // The address with that Nummer.
  virtual Lookup Find(int32_t nummer, Address& address) = 0;

  // What a store after print is made of (StorePrintedEntry in printed_entry.h puts them
  // together). The address with that Nummer, to be updated; kFailed with the store's reason in
  // `error` (not shown).
  virtual Lookup Recall(int32_t nummer, Address& address, std::string& error) = 0;
  // Writes the address over the stored one with its Nummer, only while that one is still there.
  virtual HeldWrite UpdateIfHeld(const Address& address) = 0;
  // Stores the address as a new one, numbered by the store; a failure as one message.
  virtual StoredEntry StoreNew(const Address& address) = 0;
  // The same two with the print's journal row (JournalWrite). This one records it after the
  // address; a store that has both in one place writes them in one transaction.
  virtual HeldWrite UpdateIfHeldRecording(const Address& address, JournalWrite& journal);
  virtual StoredEntry StoreNewRecording(const Address& address, JournalWrite& journal);
  // The one message saying that the address was not stored, and why.
  virtual std::string NotStoredReason(const Address& address, const std::string& why) const = 0;

  // The addresses holding the term (as typed; case, umlauts and ß/ss as the window's search
  // compares them) in one of their eight texts; every address for an empty term. False when the
  // store could not be read to the end (the reason is shown).
  virtual bool Search(std::string_view term, const AddressVisitor& visit) = 0;
  virtual bool List(const AddressVisitor& visit) = 0;
  // Deletes the address holding exactly that Nummer.
  virtual Lookup Delete(int32_t nummer) = 0;
  // Stores a deleted address again under its own Nummer, with its Extern and dates, while no
  // address holds that Nummer and (in the file) its place has not been taken. kGone when that
  // can no longer be (nothing stored); kFailed with the reason as one message.
  virtual HeldWrite Restore(const Address& address) = 0;
  // Stores each address as a new one, numbered as one store per address would be: all or none.
  virtual ImportOutcome Import(std::vector<Address>& addresses) = 0;
  // Import of every address of the source, all or none. This one collects them and calls Import;
  // a store that can take them a part at a time does so.
  virtual ImportOutcome ImportFrom(AddressSource& source);
  // Import of every address of the source, all or none, by number: an address whose Nummer the
  // store holds replaces that one's texts and dates (its numbers stay), or is counted unchanged
  // when they are the same; one with Nummer 0, or with a Nummer the store does not hold, is stored
  // new with a number of the store. The same held Nummer twice in the source is refused.
  virtual ImportOutcome ImportUpdating(AddressSource& source);
  // Import of the recipients of a batch that the store does not hold yet, all or none: an address
  // whose address lines (Name to Land, letter case ignored, see recipients.h) equal those of a
  // stored address or of one before it in the source is not stored. added: those stored new;
  // unchanged: the others.
  virtual ImportOutcome ImportUnknown(AddressSource& source);
  // Takes addresses over with their own Nummer, Extern and dates, into a store that holds none.
  // highestGiven: the highest Nummer the source has ever given, which the numbering continues from.
  virtual ImportOutcome TakeOver(const std::vector<Address>& addresses, int32_t highestGiven) = 0;
  // How many addresses the store holds; false when it cannot be counted (the reason in `error`).
  virtual bool Count(uint64_t& count, std::string& error) = 0;
  // Looks for faults and, with repair, mends what can be mended; reports line by line.
  virtual CheckState Check(bool repair, const CheckReport& report) = 0;
  // Files the store reads and writes (an export must never overwrite one of them).
  virtual std::vector<std::string> Files() const = 0;
  // Whether a call may wait on something outside this machine (a server, its locks): the window
  // then keeps drawing while it waits.
  virtual bool MayWait() const { return false; }
};

// These three are defined in store_selection.cpp, which knows both stores.
// The store selected by "data.ini" of the current program folder; the object is replaced when
// the key changes, so a caller must not keep the reference across calls.
AddressStore& GetAddressStore();
// A store for a connection string; the address file for an empty one.
std::unique_ptr<AddressStore> MakeAddressStore(const std::string& connection);
// The address file of the program folder, whatever "data.ini" says.
AddressStore& GetFileAddressStore();

inline constexpr std::string_view kAddressDatabaseKey = settings::keys::kAdressdatenbank.name;

}  // namespace store
