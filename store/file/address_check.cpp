#include "store/file/address_check.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "store/file/import_journal.h"
#include "store/file/numbering.h"
#include "text/cp1252_literal.h"

namespace store {
namespace {

using namespace text::literals;

uint32_t StoredU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A packed date the date class refuses; it loads as no date.
bool IsBadPackedDate(uint32_t packed) {
  if (packed == 0) return false;
  CDate date;
  return !date.Set(static_cast<int32_t>(packed & 0xFFu), static_cast<int32_t>((packed >> 8) & 0xFFu),
                   static_cast<int32_t>(packed >> 16));
}

std::string Hex(uint32_t v) {
  char out[16];
  std::snprintf(out, sizeof out, "0x%08X", v);
  return out;
}

struct TextField {
  const char* name;
  char* field;
  size_t width;
};

std::array<TextField, 8> TextsOf(CAddressRecord& r) {
  return {{{"Name", r.Name, CNamedRecord::kNameWidth},
           {"Name2", r.Name2, CAddressRecord::kName2Width},
           {"Strasse", r.Strasse, CAddressRecord::kStrasseWidth},
           {"Stadt", r.Stadt, CAddressRecord::kStadtWidth},
           {"Land", r.Land, CAddressRecord::kLandWidth},
           {"Verwendung", r.Verwendung, CAddressRecord::kVerwendungWidth},
           {"Verwendung2", r.Verwendung2, CAddressRecord::kVerwendungWidth},
           {"Einlieferungsdatum", r.Einlieferungsdatum, CAddressRecord::kEinlieferungsdatumWidth}}};
}

// Whether each of the record's texts ends within its field.
bool AllTerminated(const CAddressRecord& r) {
  const std::pair<const char*, size_t> texts[] = {{r.Name, CNamedRecord::kNameWidth},
                                                  {r.Name2, CAddressRecord::kName2Width},
                                                  {r.Strasse, CAddressRecord::kStrasseWidth},
                                                  {r.Stadt, CAddressRecord::kStadtWidth},
                                                  {r.Land, CAddressRecord::kLandWidth},
                                                  {r.Verwendung, CAddressRecord::kVerwendungWidth},
                                                  {r.Verwendung2, CAddressRecord::kVerwendungWidth},
                                                  {r.Einlieferungsdatum, CAddressRecord::kEinlieferungsdatumWidth}};
  for (const auto& [field, width] : texts) {
    if (std::memchr(field, 0, width) == nullptr) return false;
  }
  return true;
}

// Where the stored record keeps its two dates.
constexpr size_t kAngelegtOffset = 53;
constexpr size_t kGedrucktOffset = 233;

}  // namespace

AddressFileCheck CheckAddressFile(CRecordFile& file) {
  AddressFileCheck check;
  const uint32_t size = file.GetRecordSize();
  check.importMarker = file.HasImportMarker();
  if (check.importMarker) {
    ImportJournal journal(file.GetFilePath());
    const ImportJournal::State state = journal.Read();
    check.foreignMarker = state == ImportJournal::State::kDamaged ||
                          (state == ImportJournal::State::kFound && journal.RecordSize() != size);
  }
  struct Pending {
    CAddressRecord record;
    std::string what;
    int32_t storedNummer = 0;  // as the file holds it, before a repair
    bool newNummer = false;
  };
  // Only the faulty records are kept whole; of every other only its Nummer and place, in one flat
  // array (8 bytes an occupied record), so that a file of any size is checked in little memory.
  std::vector<Pending> pending;
  std::vector<uint64_t> numbers;   // occupied records: Nummer (made unsigned) << 32 | Dnr
  std::vector<int32_t> pastLimit;  // numbers at or above the limit, which new numbers pass by
  const auto key = [](int32_t nummer, uint32_t dnr) {
    return uint64_t{static_cast<uint32_t>(nummer) ^ 0x80000000u} << 32 | dnr;
  };
  const auto nummerOf = [](uint64_t k) { return static_cast<int32_t>(static_cast<uint32_t>(k >> 32) ^ 0x80000000u); };
  {
    // Room for all at once: growing by doubling would hold the old and the new array together.
    std::error_code ignored;
    const uintmax_t bytes = std::filesystem::file_size(file.GetFilePath(), ignored);
    if (!ignored && size > 0) numbers.reserve(static_cast<size_t>(bytes / size));
  }
  int32_t highest = 0;
  CAddressRecord scratch;
  CRecordFile::Inspection inspection;
  check.read = file.Inspect(
      scratch,
      [&](const CRecord& loaded, const uint8_t* raw) {
        const auto& r = static_cast<const CAddressRecord&>(loaded);
        ++check.records;
        if (r.Belegt == 1) ++check.occupied;
        if (r.Nummer >= kNumberLimit) pastLimit.push_back(r.Nummer);
        if (r.Nummer < kNumberLimit && r.Nummer > highest) highest = r.Nummer;
        const bool valid = r.IsValid();
        // What follows matters only for records that a reader shows.
        const bool shown = r.Belegt != 0;
        const struct {
          const char* name;
          size_t offset;
        } dates[] = {{"Angelegt", kAngelegtOffset}, {"Gedruckt", kGedrucktOffset}};
        bool faulty = !valid;
        if (shown && !faulty) {
          for (const auto& d : dates) faulty = faulty || IsBadPackedDate(StoredU32(raw + d.offset));
          faulty = faulty || !AllTerminated(r);
        }
        if (!faulty) {
          if (r.Belegt == 1) numbers.push_back(key(r.Nummer, r.Dnr));
          if (r.Belegt == 1 && r.Nummer < 0) pending.push_back({r, {}, r.Nummer, true});  // reachable by no Nummer
          return;
        }
        const std::string where = "Datensatz " + std::to_string(r.Dnr) + " (Nummer " + std::to_string(r.Nummer) + ")";
        CAddressRecord fixed = r;
        std::string what;
        const auto note = [&what](const std::string& text) { what += (what.empty() ? "" : ", ") + text; };
        if (!valid) {
          check.outOfRange.push_back("Datensatz " + std::to_string(r.Dnr) + " (Nummer " + std::to_string(r.Nummer) +
                                     ", Belegt " + std::to_string(r.Belegt) + ")");
          fixed.Repair();
          note("Werte in den Wertebereich gesetzt");
        }
        if (shown) {
          for (const auto& d : dates) {
            const uint32_t packed = StoredU32(raw + d.offset);
            if (!IsBadPackedDate(packed)) continue;
            check.badDates.push_back(where + ": " + d.name + " " + Hex(packed));
            note(std::string(d.name) + " leer");
          }
          CAddressRecord stored = r;
          const auto storedTexts = TextsOf(stored);
          const auto fixedTexts = TextsOf(fixed);
          for (size_t t = 0; t < storedTexts.size(); ++t) {
            const TextField& text = storedTexts[t];
            if (std::memchr(text.field, 0, text.width)) continue;
            check.unterminated.push_back(where + ": " + text.name + " ohne Endezeichen");
            char* field = fixedTexts[t].field;
            if (std::memchr(field, 0, text.width) == nullptr) {
              field[text.width - 1] = '\0';
              note(std::string(text.name) + " auf " + std::to_string(text.width - 1) +
                   std::string(" Zeichen gekürzt"_cp));
            }
          }
        }
        if (fixed.Belegt == 1) numbers.push_back(key(fixed.Nummer, r.Dnr));
        pending.push_back({fixed, what, r.Nummer, fixed.Belegt == 1 && fixed.Nummer < 0});
      },
      inspection);
  check.missing = inspection.missing;
  check.cause = inspection.cause;
  check.length = inspection.length;
  if (!check.read) return check;
  const uint64_t rest = size ? check.length % size : 0;
  check.shortLastBytes = static_cast<uint32_t>(rest);

  // Of the occupied records with the same Nummer the first in the file keeps it; every later one
  // gets a new one.
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::pair<uint32_t, uint32_t>> twins;  // Dnr, and the Dnr of the first with its Nummer
  for (size_t i = 0; i < numbers.size();) {
    size_t end = i + 1;
    while (end < numbers.size() && nummerOf(numbers[end]) == nummerOf(numbers[i])) ++end;
    for (size_t j = i + 1; j < end; ++j)
      twins.emplace_back(static_cast<uint32_t>(numbers[j]), static_cast<uint32_t>(numbers[i]));
    i = end;
  }
  std::vector<uint64_t>().swap(numbers);
  std::sort(twins.begin(), twins.end());
  const auto pendingAt = [&](uint32_t dnr) -> Pending* {
    const auto it = std::lower_bound(pending.begin(), pending.end(), dnr,
                                     [](const Pending& p, uint32_t d) { return p.record.Dnr < d; });
    return it != pending.end() && it->record.Dnr == dnr ? &*it : nullptr;
  };
  // Twins that are sound otherwise were not kept: a second pass reads them.
  std::vector<uint32_t> unread;
  for (const auto& twin : twins) {
    if (Pending* p = pendingAt(twin.first)) {
      p->newNummer = true;
    } else {
      unread.push_back(twin.first);
    }
  }
  if (!unread.empty()) {
    std::vector<Pending> read;
    CRecordFile::Inspection again;
    const bool reread = file.Inspect(
        scratch,
        [&](const CRecord& loaded, const uint8_t*) {
          if (!std::binary_search(unread.begin(), unread.end(), loaded.Dnr)) return;
          const auto& r = static_cast<const CAddressRecord&>(loaded);
          read.push_back({r, {}, r.Nummer, true});
        },
        again);
    if (!reread || read.size() != unread.size()) {
      check.read = false;
      check.cause = again.cause;
      return check;
    }
    pending.insert(pending.end(), read.begin(), read.end());
    std::sort(pending.begin(), pending.end(),
              [](const Pending& a, const Pending& b) { return a.record.Dnr < b.record.Dnr; });
  }
  // In file order, each naming its Nummer as the file holds it.
  for (const auto& [dnr, first] : twins) {
    const Pending* p = pendingAt(dnr);
    check.duplicates.push_back("Datensatz " + std::to_string(dnr) + " (Nummer " +
                               std::to_string(p ? p->storedNummer : 0) + "): Nummer wie Datensatz " +
                               std::to_string(first));
  }
  // New numbers as a new record would get them: above every number that counts, none held.
  std::sort(pastLimit.begin(), pastLimit.end());
  int64_t next = std::max<int64_t>(int64_t{highest} + 1, static_cast<int64_t>(check.records) + 1);
  for (Pending& p : pending) {
    if (!p.newNummer) continue;
    while (next < INT32_MAX && std::binary_search(pastLimit.begin(), pastLimit.end(), static_cast<int32_t>(next)))
      ++next;
    const std::string text = "neue Nummer " + std::to_string(next);
    p.what += (p.what.empty() ? "" : ", ") + text;
    p.record.Nummer = static_cast<int32_t>(next);
    // Taken now: the next one goes past it.
    if (next < INT32_MAX) ++next;
  }
  if (rest != 0) {
    // The short last record is written whole: zero bytes, which every reader sees already.
    const uint32_t last = static_cast<uint32_t>(check.records - 1);
    const bool listed = !pending.empty() && pending.back().record.Dnr == last;
    const std::string text = "mit Nullbytes auf " + std::to_string(size) + std::string(" Bytes ergänzt"_cp);
    if (listed) {
      pending.back().what += ", " + text;
    } else {
      CAddressRecord padded = scratch;  // the last record visited
      pending.push_back({padded, text});
    }
  }
  for (Pending& p : pending) {
    check.repairs.push_back("Datensatz " + std::to_string(p.record.Dnr) + ": " + p.what);
    check.repaired.push_back(p.record);
  }
  return check;
}

}  // namespace store
