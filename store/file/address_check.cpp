#include "store/file/address_check.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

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
  };
  std::vector<Pending> pending;
  std::map<int32_t, uint32_t> firstWithNummer;  // occupied records
  std::vector<size_t> renumber;                 // indexes into pending
  std::set<int32_t> held;
  int32_t highest = 0;
  CAddressRecord scratch;
  CRecordFile::Inspection inspection;
  check.read = file.Inspect(
      scratch,
      [&](const CRecord& loaded, const uint8_t* raw) {
        const auto& r = static_cast<const CAddressRecord&>(loaded);
        ++check.records;
        if (r.Belegt == 1) ++check.occupied;
        held.insert(r.Nummer);
        if (r.Nummer < kNumberLimit && r.Nummer > highest) highest = r.Nummer;
        const std::string where = "Datensatz " + std::to_string(r.Dnr) + " (Nummer " + std::to_string(r.Nummer) + ")";
        CAddressRecord fixed = r;
        std::string what;
        const auto note = [&what](const std::string& text) { what += (what.empty() ? "" : ", ") + text; };
        if (!r.IsValid()) {
          check.outOfRange.push_back("Datensatz " + std::to_string(r.Dnr) + " (Nummer " + std::to_string(r.Nummer) +
                                     ", Belegt " + std::to_string(r.Belegt) + ")");
          fixed.Repair();
          note("Werte in den Wertebereich gesetzt");
        }
        // What follows matters only for records that a reader shows.
        const bool shown = r.Belegt != 0;
        if (shown) {
          const struct {
            const char* name;
            size_t offset;
          } dates[] = {{"Angelegt", kAngelegtOffset}, {"Gedruckt", kGedrucktOffset}};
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
        bool newNummer = false;
        if (fixed.Belegt == 1) {
          const auto [it, first] = firstWithNummer.emplace(fixed.Nummer, r.Dnr);
          if (!first) {
            check.duplicates.push_back(where + ": Nummer wie Datensatz " + std::to_string(it->second));
            newNummer = true;
          } else if (fixed.Nummer < 0) {
            newNummer = true;  // reachable by no Nummer
          }
        }
        if (!what.empty() || newNummer) {
          pending.push_back({fixed, what});
          if (newNummer) renumber.push_back(pending.size() - 1);
        }
      },
      inspection);
  check.missing = inspection.missing;
  check.cause = inspection.cause;
  check.length = inspection.length;
  if (!check.read) return check;
  const uint64_t rest = size ? check.length % size : 0;
  check.shortLastBytes = static_cast<uint32_t>(rest);
  // New numbers as a new record would get them: above every number that counts, none held.
  int64_t next = std::max<int64_t>(int64_t{highest} + 1, static_cast<int64_t>(check.records) + 1);
  for (size_t i : renumber) {
    while (next < INT32_MAX && held.count(static_cast<int32_t>(next))) ++next;
    Pending& p = pending[i];
    const std::string text = "neue Nummer " + std::to_string(next);
    p.what += (p.what.empty() ? "" : ", ") + text;
    p.record.Nummer = static_cast<int32_t>(next);
    held.insert(static_cast<int32_t>(next));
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
