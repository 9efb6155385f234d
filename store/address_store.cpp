/*
 * Shared default behaviour of the store interface: the message for an import address with an
 * overlong text, the journal row of a print recorded only after its address write has succeeded,
 * and a part-wise import that gathers every part before a single Import. The base versions of
 * Rewind, ImportUpdating and ImportUnknown only refuse with a German message, so a source or store
 * that offers these must override them.
 */
#include "store/address_store.h"

#include "store/journal.h"
#include "text/cp1252_literal.h"

namespace store {

using namespace text::literals;

std::string TextTooLong(const Address& address, size_t position) {
  const AddressText* text = OverlongText(address);
  if (!text) return {};
  std::string where = "Adresse " + std::to_string(position);
  // A Nummer of 0 or below leaves the parenthesis out, so the message names the address only by
  // its place.
  if (address.Nummer > 0) where += " (Nummer " + std::to_string(address.Nummer) + ")";
  return where + ", Feld " + text->name + std::string(": Der Text ist länger als "_cp) +
         std::to_string(MaxChars(*text)) + " Zeichen.";
}

// Positions count on from firstPosition, so in a list handed over as a second part of 4096 with
// firstPosition 4097 its third address is named "Adresse 4099". Only the first overlong address is
// reported.
std::string TextsTooLong(const std::vector<Address>& addresses, size_t firstPosition) {
  for (size_t i = 0; i < addresses.size(); ++i) {
    std::string why = TextTooLong(addresses[i], firstPosition + i);
    if (!why.empty()) return why;
  }
  return {};
}

namespace {

// The number is set before Record, so the journal row carries the number the address was stored
// under; for StoreNew that is the store's new number, not the one in the Address passed in.
void RecordWith(int32_t nummer, JournalWrite& journal) {
  journal.row.nummer = nummer;
  journal.recorded = journal::Record(journal.row, journal.message);
}

}  // namespace

HeldWrite AddressStore::UpdateIfHeldRecording(const Address& address, JournalWrite& journal) {
  HeldWrite written = UpdateIfHeld(address);
  // Only kDone records the row; after kGone or kFailed journal.recorded stays false and the
  // message is left as it was.
  if (written.state == HeldWrite::State::kDone) RecordWith(address.Nummer, journal);
  return written;
}

StoredEntry AddressStore::StoreNewRecording(const Address& address, JournalWrite& journal) {
  StoredEntry stored = StoreNew(address);
  if (stored.Stored()) RecordWith(stored.nummer, journal);
  return stored;
}

ImportOutcome AddressStore::ImportFrom(AddressSource& source) {
  std::vector<Address> records, part;
  // Reserving Count() up front avoids regrowing the list for a source that states its size
  // correctly.
  records.reserve(source.Count());
  ImportOutcome outcome;
  for (;;) {
    // A failing Next returns before Import is called, so nothing is stored and written stays 0
    // with the source's reason in error. An empty part marks the end, as the source contract
    // promises none after the last.
    if (!source.Next(4096, part, outcome.error)) return outcome;
    if (part.empty()) break;
    records.insert(records.end(), part.begin(), part.end());
  }
  return Import(records);
}

// Base refusal for sources that cannot be read a second time.
bool AddressSource::Rewind(std::string& error) {
  error = "Die Adressen können nicht ein zweites Mal gelesen werden."_cp;
  return false;
}

// Base refusal; written stays 0 and no address is read from the source.
ImportOutcome AddressStore::ImportUpdating(AddressSource&) {
  ImportOutcome outcome;
  outcome.error = "Diese Adressablage kann Adressen nicht nach ihrer Nummer ändern."_cp;
  return outcome;
}

ImportOutcome AddressStore::ImportUnknown(AddressSource&) {
  ImportOutcome outcome;
  outcome.error = "Diese Adressablage kann keine Empfänger ohne Doppelte übernehmen."_cp;
  return outcome;
}

}  // namespace store
