#include "store/file/address_file.h"

#include <string>
#include <vector>

#include "store/feedback.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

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

namespace {

std::string NotStoredReason(CRecordFile::Failure failure, const std::vector<std::string>& errors,
                            const std::string& path) {
  switch (failure) {
    case CRecordFile::Failure::kImportRunning:
      return "Die Adresse wurde nicht gespeichert, weil gerade Adressen in die Adressdatei importiert werden."
             "\nBitte geben Sie die Adresse nach dem Import erneut ein, wenn Sie sie speichern möchten."_cp.data();
    case CRecordFile::Failure::kLockTimedOut:
      return "Die Adresse wurde nicht gespeichert, weil ein anderes Programm die Adressdatei gesperrt hält."_cp.data();
    case CRecordFile::Failure::kFileError:
    case CRecordFile::Failure::kNone:
      break;
  }
  std::string text = "Die Adresse wurde nicht gespeichert, weil die Adressdatei nicht geschrieben werden konnte.";
  if (errors.empty()) return text + "\n" + text::FromUtf8Lossy(path);
  for (const std::string& error : errors) text += "\n\n" + error;
  return text;
}

}  // namespace

store::StoredEntry StoreEntry(const AddressEntry& entry, int32_t loadedNumber) {
  // File errors become part of the one message that says the address was not stored.
  store::MessageCapture capture;
  CRecordFile& file = GetAddressFile();
  CAddressRecord r;
  bool changed = false;
  if (loadedNumber > 0 && file.FindByNummer(loadedNumber, &r)) {
    changed = EntryDiffers(r, entry);
  } else {
    r.Clear();
  }
  bool copy = r.Belegt != 1;
  if (!copy && changed) copy = AskToSaveChanges();
  if (copy) CopyEntryTexts(entry, r);
  r.Gedruckt.SetToday();
  bool stored = false;
  if (r.Belegt == 1) {
    // While the question was open another copy may have deleted the address and put a new one
    // in its place: that one is never overwritten, the entry becomes a new address instead.
    const CRecordFile::HeldResult held = file.WriteIfNummer(r, r.Nummer);
    stored = held == CRecordFile::HeldResult::kDone;
    if (held == CRecordFile::HeldResult::kGone) {
      r.Clear();
      CopyEntryTexts(entry, r);
      r.Gedruckt.SetToday();
      stored = file.Save(r);
    }
  } else {
    stored = file.Save(r);
  }
  if (stored && r.Nummer > 0) {
    capture.Replay();
    return {r.Nummer, {}};
  }
  return {0, NotStoredReason(file.LastFailure(), capture.errors, file.GetFilePath())};
}
