/*
 * Stores the recipients of an order list's sent rows in the address book. KeepRecipients replays
 * the output rows through ForEachSentRow and copies each sent form's texts into an Address dated
 * today. It then hands the whole set to AddressStore::ImportUnknown through RecipientRows, an
 * in-memory AddressSource. KeptRecipientsText turns the outcome into one line, and
 * KeepRecipientsInAddressBook joins the two steps for the command line and converts the line to
 * UTF-8.
 */
#include "cli/recipients/kept_recipients.h"

#include <vector>

#include "store/address_store.h"
#include "store/feedback.h"
#include "store/printed_entry.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"
#include "time/date.h"

namespace cli {
namespace {

using namespace text::literals;

// The recipients already read, handed to the store a part at a time.
class RecipientRows : public store::AddressSource {
 public:
  explicit RecipientRows(std::vector<store::Address> rows) : rows_(std::move(rows)) {}
  size_t Count() const override { return rows_.size(); }
  bool Next(size_t max, std::vector<store::Address>& addresses, std::string&) override {
    addresses.clear();
    // Gives up to max addresses per call, going on where the last call stopped; past the end it
    // gives an empty batch and still returns true.
    for (; given_ < rows_.size() && addresses.size() < max; ++given_) addresses.push_back(rows_[given_]);
    return true;
  }
  bool Rewind(std::string&) override {
    // Lets the store read all the rows again from the first one.
    given_ = 0;
    return true;
  }

 private:
  std::vector<store::Address> rows_;
  size_t given_ = 0;
};

}  // namespace

KeptRecipients KeepRecipients(store::AddressStore& store, const std::string& path, FormKind defaultKind,
                              const OrderListRows& rows, const std::function<bool(FormKind paper)>& sent) {
  KeptRecipients kept;
  CDate today;
  today.SetToday();
  std::vector<store::Address> recipients;
  const bool read = ForEachSentRow(
      path, defaultKind, rows, "für das Adressbuch"_cp,
      [&](const FormEntry& entry, int64_t) {
        // Forms whose paper was not sent give no recipient.
        if (!sent(entry.formKind)) return;
        // As the window stores a printed form: every text of the form, created and printed today.
        store::Address& address = recipients.emplace_back();
        store::CopyEntryTexts({entry.name, entry.name2, entry.strasse, entry.stadt, entry.land, entry.verwendung,
                               entry.verwendung2, entry.datum},
                              address);
        address.Angelegt = today;
        address.Gedruckt = today;
      },
      kept.error);
  // A failed read leaves its reason in kept.error. An empty result leaves any false, so
  // KeptRecipientsText gives no line.
  if (!read || recipients.empty()) return kept;
  kept.any = true;
  // What the store would show on its own (a file error) belongs to this one message.
  store::MessageCapture capture;
  RecipientRows source(std::move(recipients));
  const store::ImportOutcome outcome = store.ImportUnknown(source);
  // Each recipient must be either added or already known, and each added one written; for example,
  // 10 read with 7 added, 3 unchanged and 7 written passes, while 6 written fails.
  if (outcome.written != outcome.added || (outcome.added + outcome.unchanged != source.Count())) {
    kept.error = outcome.error;
    // The store's own error comes first, then each captured message, joined by spaces; the fixed
    // text is used only when all of these are empty.
    for (const std::string& shown : capture.errors) kept.error += (kept.error.empty() ? "" : " ") + shown;
    if (kept.error.empty()) kept.error = "Die Adressen konnten nicht gespeichert werden.";
    return kept;
  }
  kept.stored = outcome.added;
  kept.known = outcome.unchanged;
  return kept;
}

std::string KeptRecipientsText(const KeptRecipients& kept) {
  // Nothing failed and nothing was sent: no line at all.
  if (!kept.Failed() && !kept.any) return {};
  if (kept.Failed()) return std::string("Die Empfänger wurden nicht ins Adressbuch übernommen: "_cp) + kept.error;
  std::string text = std::to_string(kept.stored) + std::string(" Empfänger ins Adressbuch übernommen"_cp);
  // For example, stored 4 and known 1 give "4 Empfänger ins Adressbuch übernommen, 1 war schon
  // gespeichert."
  if (kept.known > 0)
    text +=
        ", " + std::to_string(kept.known) + (kept.known == 1 ? " war schon gespeichert" : " waren schon gespeichert");
  return text + ".";
}

bool KeepRecipientsInAddressBook(const std::string& path, FormKind defaultKind, const OrderListRows& rows,
                                 const std::function<bool(FormKind paper)>& sent, std::string& line) {
  const KeptRecipients kept = KeepRecipients(store::GetAddressStore(), path, defaultKind, rows, sent);
  line = text::ToUtf8(KeptRecipientsText(kept));
  return !kept.Failed();
}

}  // namespace cli
