#include "store/printed_entry.h"

#include "store/journal.h"
#include "store/recipients.h"
#include "text/cp1252.h"

namespace store {
namespace {

// The entry's texts in the order of kAddressTexts.
constexpr std::string AddressEntry::*kEntryTexts[] = {
    &AddressEntry::name, &AddressEntry::name2,      &AddressEntry::strasse,     &AddressEntry::stadt,
    &AddressEntry::land, &AddressEntry::verwendung, &AddressEntry::verwendung2, &AddressEntry::datum,
};
static_assert(std::size(kEntryTexts) == kAddressTexts.size());

// The entry's texts from `first` on into the address, each cut to its field.
void CopyTexts(const AddressEntry& entry, Address& address, size_t first) {
  for (size_t i = first; i < kAddressTexts.size(); ++i) {
    address.*kAddressTexts[i].member = FieldCut(entry.*kEntryTexts[i], kAddressTexts[i].width);
  }
}

}  // namespace

bool AddressLinesDiffer(const Address& address, const AddressEntry& entry) {
  for (size_t i = 0; i < kAddressLines; ++i) {
    if (!text::EqualsNoCase(address.*kAddressTexts[i].member, entry.*kEntryTexts[i])) return true;
  }
  return false;
}

void CopyEntryTexts(const AddressEntry& entry, Address& address) { CopyTexts(entry, address, 0); }

namespace {

StoredEntry WriteEntry(AddressStore& store, const AddressEntry& entry, int32_t loadedNumber, const ChangeQuestion& ask,
                       JournalWrite* journal) {
  CDate today;
  today.SetToday();
  Address fresh;
  fresh.Angelegt = today;
  fresh.Gedruckt = today;
  CopyEntryTexts(entry, fresh);
  if (loadedNumber > 0) {
    Address recalled;
    std::string error;
    switch (store.Recall(loadedNumber, recalled, error)) {
      case Lookup::kFailed:
        return {0, store.NotStoredReason(fresh, error)};
      case Lookup::kMissing:
        break;
      case Lookup::kFound: {
        // The purpose lines and the date of this consignment go in without a word; changed
        // address lines only when the user agrees (with No they stay as stored, letter case
        // included).
        const bool takeLines = AddressLinesDiffer(recalled, entry) && ask && ask();
        CopyTexts(entry, recalled, takeLines ? 0 : kAddressLines);
        recalled.Gedruckt = today;
        // While the question was open another copy may have deleted the address: the entry
        // then becomes a new address, and nothing else is ever overwritten.
        const HeldWrite written =
            journal ? store.UpdateIfHeldRecording(recalled, *journal) : store.UpdateIfHeld(recalled);
        if (written.state == HeldWrite::State::kDone) return {recalled.Nummer, {}};
        if (written.state == HeldWrite::State::kFailed) return {0, written.reason};
        break;
      }
    }
  }
  return journal ? store.StoreNewRecording(fresh, *journal) : store.StoreNew(fresh);
}

}  // namespace

StoredEntry StorePrintedEntry(AddressStore& store, const AddressEntry& entry, int32_t loadedNumber,
                              const ChangeQuestion& ask, JournalWrite* journal) {
  StoredEntry stored = WriteEntry(store, entry, loadedNumber, ask, journal);
  // The address not written, and with it no row: the row alone. Not where the server may have
  // kept both (the message then says so).
  if (journal && !journal->recorded && !journal->unknown && journal->message.empty()) {
    journal->row.nummer = 0;
    journal->recorded = journal::Record(journal->row, journal->message);
  }
  return stored;
}

}  // namespace store
