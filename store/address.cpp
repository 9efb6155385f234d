/*
 * Compares and copies the eight texts between CAddressRecord and AddressEntry, and asks the user
 * whether to save changes through a callback kept in a function-local static that
 * SetChangeQuestion replaces.
 */
#include "store/address.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "store/feedback.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

namespace {

QuestionCallback& ChangeQuestion() {
  static QuestionCallback question;
  return question;
}

}  // namespace

const char* const kSaveChangesText = "Wollen Sie die Änderungen in den Daten speichern?"_cp.data();

void SetChangeQuestion(QuestionCallback question) { ChangeQuestion() = std::move(question); }

// A difference in letter case alone counts as unchanged, as each text is compared with
// text::EqualsNoCase.
bool EntryDiffers(const CAddressRecord& r, const AddressEntry& entry) {
  return !text::EqualsNoCase(r.GetName(), entry.name) || !text::EqualsNoCase(r.GetName2(), entry.name2) ||
         !text::EqualsNoCase(r.GetStrasse(), entry.strasse) || !text::EqualsNoCase(r.GetStadt(), entry.stadt) ||
         !text::EqualsNoCase(r.GetLand(), entry.land) || !text::EqualsNoCase(r.GetVerwendung(), entry.verwendung) ||
         !text::EqualsNoCase(r.GetVerwendung2(), entry.verwendung2) ||
         !text::EqualsNoCase(r.GetEinlieferungsdatum(), entry.datum);
}

void CopyEntryTexts(const AddressEntry& entry, CAddressRecord& r) {
  r.SetName(entry.name);
  r.SetName2(entry.name2);
  r.SetStrasse(entry.strasse);
  r.SetStadt(entry.stadt);
  r.SetLand(entry.land);
  r.SetVerwendung(entry.verwendung);
  r.SetVerwendung2(entry.verwendung2);
  r.SetEinlieferungsdatum(entry.datum);
}

// With no callback set no question is asked and the answer is no; otherwise only kAnswerYes counts
// as yes.
bool AskToSaveChanges() {
  const QuestionCallback& ask = ChangeQuestion();
  return ask && ask(kMessageSaveChanges, kSaveChangesText, kStyleYesNo) == kAnswerYes;
}
