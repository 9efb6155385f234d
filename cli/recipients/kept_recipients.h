#pragma once
// "adressbuch=ja" of an order profile: after a batch went out, its recipients go into the address
// book as one import, so that today's customers are found tomorrow. Only the rows that went out
// count; a recipient the book already holds (same address lines, letter case ignored), or one that
// came twice in the batch, is stored once. The same for the window and the command line.

#include <cstddef>
#include <functional>
#include <string>

#include "cli/journal/print_record.h"
#include "form/form_kind.h"

namespace store {
class AddressStore;
}

namespace cli {

struct KeptRecipients {
  bool any = false;   // a row with a recipient went out
  size_t stored = 0;  // stored as new addresses
  size_t known = 0;   // held already, or twice in the batch
  std::string error;  // when nothing was stored: why (code page 1252)
  bool Failed() const { return !error.empty(); }
};

// The recipients of the rows of the list that went out (read as `rows` says; a row counts when
// sent(its form kind) is true), stored into `store`: all of them or none.
KeptRecipients KeepRecipients(store::AddressStore& store, const std::string& path, FormKind defaultKind,
                              const OrderListRows& rows, const std::function<bool(FormKind paper)>& sent);

// For the report (code page 1252), empty when no recipient went out: "3 Empfänger ins Adressbuch übernommen, 2 waren
// schon gespeichert." A failure: "Die Empfänger wurden nicht ins Adressbuch übernommen: …"
std::string KeptRecipientsText(const KeptRecipients& kept);

// KeepRecipients into the store the program folder uses, as the command line's keeper asks for
// it: the text in UTF-8, true when they were stored.
bool KeepRecipientsInAddressBook(const std::string& path, FormKind defaultKind, const OrderListRows& rows,
                                 const std::function<bool(FormKind paper)>& sent, std::string& line);

}  // namespace cli
