// The server store of a build made without the server's client library: every call says so,
// instead of quietly using the address file that "data.ini" did not choose.
#include "store/feedback.h"
#include "store/server_store.h"
#include "text/cp1252_literal.h"

namespace store {
namespace {

using namespace text::literals;

constexpr std::string_view kNotBuilt =
    "Die Adressdatenbank kann mit diesem Programm nicht erreicht werden: es wurde ohne den "
    "PostgreSQL-Client gebaut. Ohne den Schlüssel \"Adressdatenbank\" in \"data.ini\" gilt die "
    "Adressdatei."_cp;

// Every operation fails with the kNotBuilt text. Open returns kUnreachable, calls with a message
// parameter fill it, calls without one show the text through GetMessageOutput, and imports return
// an outcome carrying the text as error.
class NoServerStore : public AddressStore {
 public:
  std::string Description() const override { return std::string("Adressdatenbank (nicht verfügbar)"_cp); }
  OpenState Open(Access, std::string& message) override {
    message = NotBuilt();
    return OpenState::kUnreachable;
  }
  Lookup Find(int32_t, Address&) override { return Shown(); }
  Lookup Recall(int32_t, Address&, std::string& error) override {
    error = NotBuilt();
    return Lookup::kFailed;
  }
  HeldWrite UpdateIfHeld(const Address&) override { return {HeldWrite::State::kFailed, NotBuilt()}; }
  StoredEntry StoreNew(const Address&) override {
    StoredEntry entry;
    entry.reason = NotBuilt();
    return entry;
  }
  std::string NotStoredReason(const Address&, const std::string& why) const override {
    return std::string("Die Adresse wurde nicht gespeichert. "_cp) + why;
  }
  // Returns false without ever calling the visitor.
  bool Search(std::string_view, const AddressVisitor&) override {
    Shown();
    return false;
  }
  bool List(const AddressVisitor&) override {
    Shown();
    return false;
  }
  Lookup Delete(int32_t) override { return Shown(); }
  ImportOutcome Import(std::vector<Address>&) override { return Refused(); }
  ImportOutcome TakeOver(const std::vector<Address>&, int32_t) override { return Refused(); }
  bool Count(uint64_t&, std::string& error) override {
    error = NotBuilt();
    return false;
  }
  // Passes the text to the report callback before returning kFailed.
  CheckState Check(bool, const CheckReport& report) override {
    report(true, NotBuilt());
    return CheckState::kFailed;
  }
  std::vector<std::string> Files() const override { return {}; }

 private:
  static std::string NotBuilt() { return std::string(kNotBuilt); }
  static Lookup Shown() {
    GetMessageOutput().ShowError(NotBuilt());
    return Lookup::kFailed;
  }
  static ImportOutcome Refused() {
    ImportOutcome outcome;
    outcome.error = NotBuilt();
    return outcome;
  }
};

}  // namespace

// Both arguments are ignored; every call returns a new NoServerStore.
std::unique_ptr<AddressStore> MakeServerStore(const std::string&, int32_t) { return std::make_unique<NoServerStore>(); }

}  // namespace store
