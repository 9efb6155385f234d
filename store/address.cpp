#include "store/address.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "text/cp1252.h"

namespace {

QuestionCallback& ChangeQuestion() {
  static QuestionCallback question;
  return question;
}

// text::ToLower for every byte, looked up once: a search lower-cases every text of the file. Also,
// for each lower-case byte, the bytes that lower-case to it (the byte itself and its capital).
struct LowerTable {
  char lower[256];
  unsigned char variants[256][2];
  bool twoAtMost[256];
  LowerTable() {
    int count[256] = {};
    for (int c = 0; c < 256; ++c) {
      const auto l = static_cast<unsigned char>(text::ToLower(static_cast<char>(c)));
      lower[c] = static_cast<char>(l);
      if (count[l] < 2) variants[l][count[l]] = static_cast<unsigned char>(c);
      ++count[l];
    }
    for (int c = 0; c < 256; ++c) {
      if (count[c] == 1) variants[c][1] = variants[c][0];
      twoAtMost[c] = count[c] >= 1 && count[c] <= 2;
    }
  }
};

const LowerTable& Table() {
  static const LowerTable table;
  return table;
}

// Marks (high bit) every byte of the word that is zero; exact, no false marks.
inline uint64_t ZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Whether the term occurs in the field's text, comparing each byte of the text lower-cased.
template <size_t kWidth>
bool ContainsLowered(const char (&field)[kWidth], std::string_view term) {
  const LowerTable& table = Table();
  if (term.empty()) return true;
  const auto first = static_cast<unsigned char>(term[0]);
  const auto lower = [&](size_t i) { return table.lower[static_cast<unsigned char>(field[i])]; };
  const auto matchesAt = [&](size_t i) {
    size_t j = 1;
    while (j < term.size() && i + j < kWidth && field[i + j] != '\0' && lower(i + j) == term[j]) ++j;
    return j == term.size();
  };
  if (!table.twoAtMost[first] || std::endian::native != std::endian::little) {
    for (size_t i = 0; i < kWidth && field[i] != '\0'; ++i) {
      if (lower(i) == term[0] && matchesAt(i)) return true;
    }
    return false;
  }
  // Eight bytes at a time: only bytes that can start a match (the term's first character in
  // either case) are looked at one by one, up to the text's terminating zero byte.
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t a = kOnes * table.variants[first][0];
  const uint64_t b = kOnes * table.variants[first][1];
  for (size_t base = 0; base < kWidth; base += 8) {
    uint64_t word = 0;  // past the field's end: zero bytes, which end the text
    std::memcpy(&word, field + base, std::min<size_t>(8, kWidth - base));
    const uint64_t zeros = ZeroBytes(word);
    uint64_t candidates = ZeroBytes(word ^ a) | ZeroBytes(word ^ b);
    if (zeros) candidates &= (zeros & (~zeros + 1)) - 1;  // only before the first zero byte
    while (candidates) {
      const size_t i = base + static_cast<size_t>(std::countr_zero(candidates)) / 8;
      if (matchesAt(i)) return true;
      candidates &= candidates - 1;
    }
    if (zeros) return false;
  }
  return false;
}

}  // namespace

const char* const kSaveChangesText = "Wollen Sie die \xC4nderungen in den Daten speichern?";

void CAddressRecord::Clear() {
  CNamedRecord::Clear();
  Angelegt.SetToday();
  std::memset(Name2, 0, sizeof Name2);
  std::memset(Strasse, 0, sizeof Strasse);
  std::memset(Stadt, 0, sizeof Stadt);
  std::memset(Land, 0, sizeof Land);
  std::memset(Verwendung, 0, sizeof Verwendung);
  std::memset(Verwendung2, 0, sizeof Verwendung2);
  std::memset(Einlieferungsdatum, 0, sizeof Einlieferungsdatum);
  std::memset(Reserve, 0, sizeof Reserve);
  Gedruckt.Clear();
}

void CAddressRecord::Exchange(CRecordBuffer& buffer) {
  CNamedRecord::Exchange(buffer);
  buffer.ExchangeDate(Angelegt);
  buffer.ExchangeBytes(Name2, kName2Width);
  buffer.ExchangeBytes(Strasse, kStrasseWidth);
  buffer.ExchangeBytes(Stadt, kStadtWidth);
  buffer.ExchangeBytes(Verwendung, kVerwendungWidth);
  buffer.ExchangeBytes(Verwendung2, kVerwendungWidth);
  buffer.ExchangeDate(Gedruckt);
  buffer.ExchangeBytes(Einlieferungsdatum, kEinlieferungsdatumWidth);
  buffer.ExchangeBytes(Land, kLandWidth);
  buffer.ExchangeBytes(Reserve, kReserveWidth);
}

CRecordFile* CAddressRecord::GetFile() const { return &GetAddressFile(); }

bool CAddressRecord::Matches(std::string_view term) const {
  return ContainsLowered(Name, term) || ContainsLowered(Name2, term) || ContainsLowered(Strasse, term) ||
         ContainsLowered(Stadt, term) || ContainsLowered(Land, term) || ContainsLowered(Verwendung, term) ||
         ContainsLowered(Verwendung2, term) || ContainsLowered(Einlieferungsdatum, term);
}

CRecordFile& GetAddressFile() {
  static CRecordFile file;
  static const bool setUp = [] {
    file.SetControlSize(CAddressRecord::kRecordSize);
    CAddressRecord prototype;
    file.Setup(prototype, 380, "formadr.dat", false, false);
    file.EnableIndex(true);
    return true;
  }();
  (void)setUp;
  return file;
}

void SetChangeQuestion(QuestionCallback question) { ChangeQuestion() = std::move(question); }

int32_t StoreEntry(const AddressEntry& entry, int32_t loadedNumber) {
  CAddressRecord r;
  bool changed = false;
  if (loadedNumber > 0 && r.FindByNummer(loadedNumber)) {
    changed = !text::EqualsNoCase(r.GetName(), entry.name) || !text::EqualsNoCase(r.GetName2(), entry.name2) ||
              !text::EqualsNoCase(r.GetStrasse(), entry.strasse) || !text::EqualsNoCase(r.GetStadt(), entry.stadt) ||
              !text::EqualsNoCase(r.GetLand(), entry.land) ||
              !text::EqualsNoCase(r.GetVerwendung(), entry.verwendung) ||
              !text::EqualsNoCase(r.GetVerwendung2(), entry.verwendung2) ||
              !text::EqualsNoCase(r.GetEinlieferungsdatum(), entry.datum);
  } else {
    r.Clear();
  }
  bool copy = r.Belegt != 1;
  if (!copy && changed) {
    const QuestionCallback& ask = ChangeQuestion();
    copy = ask && ask(kMessageSaveChanges, kSaveChangesText, kStyleYesNo) == kAnswerYes;
  }
  if (copy) {
    r.SetName(entry.name);
    r.SetName2(entry.name2);
    r.SetStrasse(entry.strasse);
    r.SetStadt(entry.stadt);
    r.SetLand(entry.land);
    r.SetVerwendung(entry.verwendung);
    r.SetVerwendung2(entry.verwendung2);
    r.SetEinlieferungsdatum(entry.datum);
  }
  r.Gedruckt.SetToday();
  r.Save();
  return r.Nummer;
}
