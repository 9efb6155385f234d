#include "store/address.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/cp1252.h"

namespace {

QuestionCallback& ChangeQuestion() {
  static QuestionCallback question;
  return question;
}

bool ContainsLowered(const char* field, size_t width, std::string_view term) {
  char lowered[64];
  size_t n = 0;
  while (n < width && field[n] != '\0') {
    lowered[n] = text::ToLower(field[n]);
    ++n;
  }
  return std::string_view(lowered, n).find(term) != std::string_view::npos;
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
  return ContainsLowered(Name, kNameWidth, term) || ContainsLowered(Name2, kName2Width, term) ||
         ContainsLowered(Strasse, kStrasseWidth, term) || ContainsLowered(Stadt, kStadtWidth, term) ||
         ContainsLowered(Land, kLandWidth, term) || ContainsLowered(Verwendung, kVerwendungWidth, term) ||
         ContainsLowered(Verwendung2, kVerwendungWidth, term) ||
         ContainsLowered(Einlieferungsdatum, kEinlieferungsdatumWidth, term);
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
