// Several processes on one address file: real processes, real locks.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "settings/file_io.h"
#include "settings/regular_file.h"
#include "store/address_store.h"
#include "store/file/address_record.h"
#include "store/file/import_journal.h"
#include "store/printed_entry.h"
#include "tests/unit/store/other_copy.h"
#include "tests/unit/store/store_test_util.h"

namespace {

// Builds an address entry whose first line is the given name and whose other lines are fixed or
// empty, so stored entries differ only by that name.
store::AddressEntry Entry(const std::string& name) {
  return {name, "Herr Ober", "Marktplatz 1", "99999 Dorf", "", "", "", ""};
}

// Stores the entry through the file address store as printing does; a loadedNumber of 0 stores a
// new address (a fresh folder gives number 1), and ask is the callback the second test uses to act
// while the change question is open.
store::StoredEntry StoreEntry(const store::AddressEntry& entry, int32_t loadedNumber,
                              const store::ChangeQuestion& ask = {}) {
  return store::StorePrintedEntry(store::GetFileAddressStore(), entry, loadedNumber, ask);
}

// The address file of the process with a short lock time-out, put back at the end.
class ShortLockTimeout {
 public:
  // With 200 instead of the default, a store that waits for a lock held by another process gives
  // up quickly; the destructor puts the default back so later tests wait the full time.
  ShortLockTimeout() { GetAddressFile().SetLockTimeout(200); }
  ~ShortLockTimeout() { GetAddressFile().SetLockTimeout(CRecordFile::kLockTimeoutMs); }
};

// Both cases must fail the same way: nothing stored, number 0, the file bytes unchanged and no
// error shown, so the failure reaches the caller only through the reason text, whose ending
// depends on what the other copy holds.
TEST(SharedAddressFile, AnAddressPrintedWhileAnotherCopyHoldsTheFileIsNotStoredAndTheReasonSaysWhy) {
  struct Case {
    bool importing;
    const char* reason;
  };
  for (const Case& c : {Case{true, "weil gerade Adressen in die Adressdatei importiert werden."},
                        Case{false, "weil ein anderes Programm die Adressdatei gesperrt h\xE4lt."}}) {
    SCOPED_TRACE(c.reason);
    // A fresh folder per case, so the second case again starts from the single record with number
    // 1.
    TempProgramFolder folder;
    folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "eins"));
    const std::string before = folder.ReadDataFile("formadr.dat");
    // Must exist before StoreEntry runs, and it is destroyed only after the other copy, so the
    // whole wait is short.
    ShortLockTimeout shortTimeout;
    RecordedMessages messages;
    OtherCopy other(folder.Path(), {c.importing ? "hold-import" : "hold-append"});
    const store::StoredEntry result = StoreEntry(Entry("neu"), 0);
    EXPECT_FALSE(result.Stored());
    EXPECT_EQ(result.nummer, 0);
    // rfind with start position 0 finds the prefix only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(result.reason.rfind("Die Adresse wurde nicht gespeichert, ", 0), 0u) << result.reason;
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    EXPECT_EQ(folder.ReadDataFile("formadr.dat"), before);
    EXPECT_TRUE(messages.errors.empty());
    other.Release();
    // Once the other copy is done the same entry is stored.
    const store::StoredEntry again = StoreEntry(Entry("neu"), 0);
    // The file already holds number 1 from RawAddress(1, 1, 1, ...), so the first stored entry
    // gets 2.
    EXPECT_EQ(again.nummer, 2) << again.reason;
    EXPECT_TRUE(again.reason.empty());
  }
}

// Trace: "alt" gets 1 and "zweite" 2; inside the question a second file object frees number 1 at
// place 0 and appends "importiert", which takes place 0 and number 3; the changed entry then finds
// no number 1 and is stored as new number 4, whichever answer is given.
TEST(SharedAddressFile, ARecalledAddressReplacedWhileTheQuestionIsOpenStaysAndTheEntryBecomesANewAddress) {
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    TempProgramFolder folder;
    RecordedMessages messages;
    const int32_t recalled = StoreEntry(Entry("alt"), 0).nummer;
    ASSERT_EQ(recalled, 1);
    StoreEntry(Entry("zweite"), 0);
    // While the question is open, another copy deletes the address and imports a new one,
    // which takes the freed place.
    auto other = MakeAddressFile();
    const store::ChangeQuestion ask = [&] {
      CAddressRecord gone;
      EXPECT_TRUE(other->FindByNummer(recalled, &gone));
      // FreeIfNummer frees place gone.Dnr only while it still holds number 1.
      EXPECT_EQ(other->FreeIfNummer(gone.Dnr, recalled), CRecordFile::HeldResult::kDone);
      CAddressRecord imported;
      imported.SetName("importiert");
      std::vector<CRecord*> rows{&imported};
      EXPECT_EQ(other->AppendAll(rows).written, 1u);
      // Dnr 0 shows the append reused the freed place instead of growing the file.
      EXPECT_EQ(imported.Dnr, 0u);
      return answer;
    };
    store::AddressEntry changed = Entry("alt");
    changed.strasse = "Neue Strasse 2";
    const store::StoredEntry result = StoreEntry(changed, recalled, ask);
    EXPECT_EQ(result.nummer, 4) << result.reason;

    auto check = MakeAddressFile();
    CAddressRecord r;
    ASSERT_TRUE(check->Read(0, r));
    EXPECT_EQ(r.GetName(), "importiert");
    EXPECT_EQ(r.Nummer, 3);
    EXPECT_FALSE(check->FindByNummer(recalled, nullptr));
    ASSERT_TRUE(check->FindByNummer(4, &r));
    EXPECT_EQ(r.GetName(), "alt");
    EXPECT_EQ(r.GetStrasse(), "Neue Strasse 2");
    // Three occupied records: "importiert", "zweite" and "alt" under number 4.
    EXPECT_EQ(check->GetCount(), 3u);
    EXPECT_TRUE(messages.errors.empty());
  }
}

// Four writer processes each save kEach entries named "w<writer>-<index>" into a file with one
// occupied record and two free places; with kEach 250 the file must end with 4 * 250 + 1 = 1001
// records, each number, extern number and name distinct.
TEST(SharedAddressFile, ConcurrentAppendsNeverShareAPlaceOrANumber) {
  TempProgramFolder folder;
  // Two freed places that the writers compete for as well.
  folder.WriteDataFile("formadr.dat",
                       RawAddress(0, 1, 1, "frei") + RawAddress(1, 2, 2, "alt") + RawAddress(0, 3, 3, "frei"));
  constexpr int kWriters = 4;
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kEach = 80;  // a sanitized writer is several times slower
#else
  constexpr int kEach = 250;
#endif
  std::vector<std::unique_ptr<OtherCopy>> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(std::make_unique<OtherCopy>(
        folder.Path(), std::vector<std::string>{"save", std::to_string(w), std::to_string(kEach)}, false));
  // Each writer process must end with 0 before the file is read.
  for (auto& writer : writers) EXPECT_EQ(writer->Release(), 0);
  auto file = MakeAddressFile();
  EXPECT_EQ(file->GetCount(), kWriters * kEach + 1u);
  std::set<int32_t> nummern, externs;
  std::set<std::string> names;
  CAddressRecord r;
  while (file->Iterate(r, false)) {
    nummern.insert(r.Nummer);
    externs.insert(r.Extern);
    names.insert(r.GetName());
  }
  EXPECT_EQ(nummern.size(), kWriters * kEach + 1u);
  EXPECT_EQ(externs.size(), kWriters * kEach + 1u);
  EXPECT_EQ(names.size(), kWriters * kEach + 1u);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kEach; ++i) EXPECT_TRUE(names.count("w" + std::to_string(w) + "-" + std::to_string(i)));
  EXPECT_TRUE(names.count("alt"));
}

// Another process holds the range of the second record, because records are 344 bytes. Reads and
// writes of that place give up after 200 ms, report kLockTimedOut, show no message and leave the
// file closed. Other places stay readable.
TEST(SharedAddressFile, RecordLockedElsewhereIsGivenUpAfterTheTimeOutSilently) {
  TempProgramFolder folder;
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "eins") + RawAddress(1, 2, 2, "zwei"));
  OtherCopy holder(folder.Path(), {"hold-record", "344", "344"});

  RecordedMessages messages;
  auto file = MakeAddressFile();
  file->SetLockTimeout(200);
  CAddressRecord r;
  EXPECT_TRUE(file->Read(0, r));  // the other records go on
  EXPECT_FALSE(file->Read(1, r));
  // Dnr selects place 1, the locked one.
  r.Dnr = 1;
  EXPECT_FALSE(file->Write(r));
  EXPECT_EQ(file->LastFailure(), CRecordFile::Failure::kLockTimedOut);
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_FALSE(file->IsOpen());

  EXPECT_EQ(holder.Release(), 0);
  // The file was closed by the failure, so this read opens it again.
  EXPECT_TRUE(file->Read(1, r));  // free again once the other process is gone
  EXPECT_EQ(r.GetName(), "zwei");
}

// Two file objects of one process open the file separately. A third descriptor, probe, checks the
// lock state from outside both.
TEST(SharedAddressFile, TwoOpensInOneProcessExcludeEachOther) {
  TempProgramFolder folder;
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1));
  auto a = MakeAddressFile();
  auto b = MakeAddressFile();
  ASSERT_TRUE(a->Open());
  ASSERT_TRUE(b->Open());
  ASSERT_TRUE(a->LockRecords(0, 344));
  // The lock belongs to the open file: the second open of the same process does not share it,
  // and closing that second descriptor does not drop the first one's lock.
  const settings::OpenedFile probe = settings::OpenRegularFile(folder.DataFile("formadr.dat").string(), O_RDWR);
  ASSERT_EQ(probe.status, settings::OpenStatus::kOpened);
  namespace io = settings::file_io;
  // Nonzero means the probe could not take the range.
  EXPECT_NE(io::TryLockRange(probe.fd, 0, 344, false), 0);
  b->Close();
  EXPECT_NE(io::TryLockRange(probe.fd, 0, 344, false), 0);
  EXPECT_TRUE(a->UnlockRecords(0, 344));
  // 0 once the first object has released the range.
  EXPECT_EQ(io::TryLockRange(probe.fd, 0, 344, false), 0);
  io::Close(probe.fd);
  a->Close();
}

}  // namespace
