#include "store/journal.h"

#include <ctime>

#include "settings/data_ini.h"
#include "settings/file_io.h"
#include "store/file/journal_file.h"
#include "text/char_class.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store::journal {

namespace {

using namespace text::literals;

JournalFile TheFile() { return JournalFile(JournalFilePath()); }

}  // namespace

bool Kept() {
  const std::string stored = CDataIni().Get(settings::keys::kAdressdatenbank);
  return text::TrimBlanks(stored).empty();
}

std::string NotKeptText() {
  return std::string(
      "Das Journal wird vorerst nur mit dem Adressspeicher in der Datei geführt, nicht mit der "
      "Adressdatenbank. Mit der Adressdatenbank wird nichts ins Journal eingetragen."_cp);
}

std::string Workstation() { return text::FromUtf8Lossy(settings::file_io::HostName()); }

bool Record(JournalRow& row, std::string& message) {
  message.clear();
  if (!Kept()) return false;
  if (row.time == 0) row.time = static_cast<int64_t>(std::time(nullptr));
  if (row.workstation.empty()) row.workstation = Workstation();
  std::string error;
  if (TheFile().Append(row, error)) return true;
  message = std::string("Das Formular wurde nicht ins Journal eingetragen.\n"_cp) + error;
  return false;
}

bool Read(const std::function<void(const JournalRow&)>& visit, std::string& message) {
  return TheFile().Read(visit, message);
}

StateResult SetState(uint32_t lfd, PaymentState state, int32_t date, std::string& message) {
  switch (TheFile().SetState(lfd, state, date, message)) {
    case JournalFile::StateResult::kDone:
      return StateResult::kDone;
    case JournalFile::StateResult::kNoSuchRow:
      return StateResult::kNoSuchRow;
    case JournalFile::StateResult::kNoPayment:
      return StateResult::kNoPayment;
    case JournalFile::StateResult::kFailed:
      break;
  }
  return StateResult::kFailed;
}

bool CheckJournal(bool repair, Check& result, std::string& message) {
  JournalFile::CheckResult check;
  const bool ok = TheFile().Check(repair, check, message);
  result = {check.missing, check.rows, check.damaged, check.tornBytes, check.repaired};
  return ok;
}

}  // namespace store::journal
