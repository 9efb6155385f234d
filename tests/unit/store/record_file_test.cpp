/*
 * Tests CRecordFile as the address file formadr.dat, a file of 344-byte records, each starting
 * with a flag byte and followed by numbers and fixed-width text fields. The fixture gives every
 * test a temporary program folder, captured error and warning messages, and a fresh address file.
 * Most tests write raw bytes with RawAddress, then check both the record handed back and the bytes
 * left on disk after reading, iterating, appending, freeing or repairing. Order of calls matters
 * inside a test, because the file object keeps an index of Nummern and an open iteration between
 * calls.
 */
#include "store/file/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "store/file/address_record.h"
#include "store/file/import_journal.h"
#include "store/file/record.h"
#include "tests/unit/store/store_test_util.h"

namespace {

// Members are constructed in declaration order, so folder and messages already exist when
// MakeAddressFile runs for file.
class RecordFileTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  RecordedMessages messages;
  std::unique_ptr<CRecordFile> file = MakeAddressFile();

  // Raw file content, for byte-exact comparisons against expected layouts.
  std::string FileBytes() { return folder.ReadDataFile("formadr.dat"); }
  // Appends an address with the given first line and returns it as stored.
  CAddressRecord Add(const std::string& name, int32_t externNr = 0) {
    CAddressRecord r;
    r.SetName(name);
    // Extern is the requested starting value; 0 lets Append choose, as the Extern test below
    // shows.
    r.Extern = externNr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(file->Append(r));
    return r;
  }
  // Iterate refills r and returns false at the end; with includeFree it also yields records whose
  // flag marks them free.
  std::vector<CAddressRecord> All(bool includeFree) {
    std::vector<CAddressRecord> out;
    CAddressRecord r;
    while (file->Iterate(r, includeFree)) out.push_back(r);
    return out;
  }
};

// A missing file raises no error; the first call creates it with zero length, and lookups on it
// simply fail.
TEST_F(RecordFileTest, MissingFileIsCreatedEmptyByTheFirstOperation) {
  EXPECT_EQ(file->GetCount(), 0u);
  CAddressRecord r;
  EXPECT_FALSE(file->Iterate(r, true));
  EXPECT_TRUE(std::filesystem::exists(folder.DataFile("formadr.dat")));
  EXPECT_EQ(std::filesystem::file_size(folder.DataFile("formadr.dat")), 0u);
  EXPECT_FALSE(file->FindByNummer(1, &r));
  EXPECT_FALSE(file->Read(0, r));
  EXPECT_FALSE(file->IsOpen());
  EXPECT_TRUE(messages.errors.empty());
}

// Without the data folder every operation fails, and each failure shows the same message: header,
// cause text and full path.
TEST_F(RecordFileTest, MissingDataFolderShowsTheErrorBoxWithThePath) {
  std::filesystem::remove_all(folder.Path() / "daten");
  CAddressRecord r;
  EXPECT_FALSE(file->Append(r));
  EXPECT_FALSE(file->Iterate(r, false));
  EXPECT_FALSE(file->Read(0, r));
  ASSERT_EQ(messages.errors.size(), 3u);
  EXPECT_EQ(messages.errors[0], "Der folgende Fehler ist aufgetreten:\nUng\xFCltiger Dateiname\n" +
                                    (folder.Path() / "daten" / "formadr.dat").string());
  EXPECT_EQ(messages.errors[1], messages.errors[0]);
  EXPECT_EQ(messages.errors[2], messages.errors[0]);
}

// A field's text ends at its first zero byte, wherever it is, or at the field's end; the bytes
// around it (0x01 and 0x80 among them) do not move it.
TEST(FieldText, LengthEndsAtTheFirstZeroOrTheFieldEnd) {
  // Widths around 8 and up to the 40-byte Name field; zero == width is the case with no terminator
  // at all.
  for (size_t width : {1, 7, 8, 9, 20, 28, 40}) {
    for (size_t zero = 0; zero <= width; ++zero) {
      std::string field(width, '\x80');
      for (size_t i = 0; i < width; i += 3) field[i] = '\x01';
      if (zero < width) field[zero] = '\0';
      // A second zero right after the first checks that the length stops at the first zero, not a
      // later one.
      if (zero + 1 < width) field[zero + 1] = '\0';
      EXPECT_EQ(FieldTextLength(field.data(), width), zero) << width << " " << zero;
      EXPECT_EQ(GetFieldText(field.data(), width).size(), zero);
    }
  }
}

// An unknown cause such as 15 is shown as its number between blanks.
TEST(FileError, CauseTextsAndErrnoMapping) {
  EXPECT_EQ(FileErrorText("/x", kDiskFull), "Der folgende Fehler ist aufgetreten:\nFestplatte voll\n/x");
  EXPECT_EQ(FileErrorText("/x", 15), "Der folgende Fehler ist aufgetreten:\n Diskerror : 15 \n/x");
  EXPECT_EQ(FileErrorText("/x", kNoErrorInfo), "Der folgende Fehler ist aufgetreten:\nKeine Fehlerinformation\n/x");
  // A UTF-8 path shows its umlauts in the message; bytes that are not UTF-8 show as "?".
  EXPECT_EQ(FileErrorText("/home/j\xC3\xBCrgen/\xFF", kDiskFull),
            "Der folgende Fehler ist aufgetreten:\nFestplatte voll\n/home/j\xFCrgen/?");
  // Several errno values share a cause (EACCES and EROFS), and an unlisted one such as EXDEV falls
  // back to the generic cause.
  const struct {
    int error, cause;
  } cases[] = {{ENOENT, kFileNotFound},     {EACCES, kAccessDenied},  {EROFS, kAccessDenied}, {ENOSPC, kDiskFull},
               {EMFILE, kTooManyOpenFiles}, {EIO, kHardIO},           {EBADF, kInvalidFile},  {ENAMETOOLONG, kBadPath},
               {EFBIG, kEndOfFile},         {EAGAIN, kLockViolation}, {EXDEV, kGenericError}};
  for (const auto& c : cases) EXPECT_EQ(ErrorCauseFromErrno(c.error), c.cause) << c.error;
}

// 344 bytes plus one trailing byte count as two records: the count rounds up, and the missing 343
// bytes of the second load as zeros.
TEST_F(RecordFileTest, ShortLastRecordCountsAndLoadsZeroBytes) {
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "Erste") + std::string(1, '\x01'));
  EXPECT_EQ(file->GetCount(), 2u);
  CAddressRecord r;
  r.SetName("alt");
  ASSERT_TRUE(file->Read(1, r));
  EXPECT_EQ(r.Belegt, 1);
  EXPECT_EQ(r.Nummer, 0);
  EXPECT_EQ(r.GetName(), "");
  EXPECT_EQ(r.Symbol, 0);  // zero bytes, not the default -1
  EXPECT_TRUE(r.Angelegt.IsEmpty());
  // 345 means the short record was left as it was, since zeros are valid and need no repair.
  EXPECT_EQ(FileBytes().size(), 345u);  // valid as read: nothing written back
  EXPECT_EQ(All(false).size(), 2u);
}

// On an empty file the first record gets Dnr 0, Nummer 1 and Extern 1, and today's date as
// Angelegt.
TEST_F(RecordFileTest, NewRecordsOnAnEmptyFileAndTheStoredLayout) {
  const CAddressRecord first = Add("");
  EXPECT_EQ(first.Dnr, 0u);
  EXPECT_EQ(first.Nummer, 1);
  EXPECT_EQ(first.Extern, 1);
  CDate today;
  today.SetToday();
  const std::string bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 344u);
  std::string expected(344, '\0');
  // Byte 0 is the flag, bytes 1 and 5 are the low bytes of the little-endian Nummer and Extern,
  // bytes 51-52 hold Symbol -1.
  expected[0] = 1;
  expected[1] = 1;
  expected[5] = 1;
  expected[51] = expected[52] = '\xFF';
  const uint32_t packed = today.Pack();
  std::memcpy(&expected[53], &packed, 4);  // Angelegt; Gedruckt at 233 stays empty
  EXPECT_EQ(bytes, expected);
}

// Shows the layout: Name at 9, Angelegt 53, Name2 57, Strasse 97, Stadt 137, Verwendung 177,
// Verwendung2 205, Gedruckt 233, Einlieferungsdatum 237, Land 257, zeros from 287 to 344.
TEST_F(RecordFileTest, FieldsLandAtTheirOffsets) {
  CAddressRecord r;
  r.SetName("Firma");
  r.SetName2("Name2");
  r.SetStrasse("Strasse");
  r.SetStadt("Stadt");
  r.SetVerwendung("Verw1");
  r.SetVerwendung2("Verw2");
  r.SetEinlieferungsdatum("12.03.2015");
  r.SetLand("Land");
  r.Angelegt.Set(1, 2, 2015);
  r.Gedruckt.Set(3, 4, 2016);
  ASSERT_TRUE(file->Append(r));
  const std::string b = FileBytes();
  EXPECT_EQ(b.substr(9, 6), std::string("Firma\0", 6));
  // A packed date keeps the year in the upper 16 bits, then month, then day: 1.2.2015 gives 2015
  // << 16 | 2 << 8 | 1.
  EXPECT_EQ(Int32At(b, 53), 2015 << 16 | 2 << 8 | 1);
  EXPECT_EQ(b.substr(57, 6), std::string("Name2\0", 6));
  EXPECT_EQ(b.substr(97, 8), std::string("Strasse\0", 8));
  EXPECT_EQ(b.substr(137, 6), std::string("Stadt\0", 6));
  EXPECT_EQ(b.substr(177, 6), std::string("Verw1\0", 6));
  EXPECT_EQ(b.substr(205, 6), std::string("Verw2\0", 6));
  EXPECT_EQ(Int32At(b, 233), 2016 << 16 | 4 << 8 | 3);
  EXPECT_EQ(b.substr(237, 11), std::string("12.03.2015\0", 11));
  EXPECT_EQ(b.substr(257, 5), std::string("Land\0", 5));
  EXPECT_EQ(b.substr(287), std::string(57, '\0'));
  CAddressRecord back;
  ASSERT_TRUE(file->Read(0, back));
  EXPECT_EQ(back.GetEinlieferungsdatum(), "12.03.2015");
  EXPECT_EQ(back.Gedruckt.Format(), "03.04.2016");
}

// Five records hold Nummer and Extern 1 to 5; freeing place 2 (Nummer 3) lets the next append
// reuse that place, with Nummer 6, one above the highest.
TEST_F(RecordFileTest, FreedPlaceIsReusedWithANewNummer) {
  for (int i = 0; i < 5; ++i) Add("A" + std::to_string(i));
  CNumberedRecord deleted;
  ASSERT_TRUE(file->Read(2, deleted));
  deleted.Belegt = 0;
  ASSERT_TRUE(file->Write(deleted));
  const CAddressRecord next = Add("neu");
  EXPECT_EQ(next.Dnr, 2u);
  EXPECT_EQ(next.Nummer, 6);
  EXPECT_EQ(next.Extern, 6);  // the freed record's Extern 3 still counted while choosing
  // Reusing a place does not grow the file, so the count stays 5.
  EXPECT_EQ(file->GetCount(), 5u);
  // Deleting the highest Nummer does not give it out again.
  CNumberedRecord last;
  // Place 2 now holds the record with Nummer 6, the highest; after freeing it the next append
  // still gets 7.
  ASSERT_TRUE(file->Read(2, last));
  last.Belegt = 0;
  ASSERT_TRUE(file->Write(last));
  EXPECT_EQ(Add("noch").Nummer, 7);
}

// Each round starts from the same three records with Extern 1, 2 and, in a free record, 4. A
// request of 0 or less, or a taken value, moves up to the smallest unused: 1 gives 3, 4 skips the
// free record's 4 and gives 5.
TEST_F(RecordFileTest, ExternIsTheSmallestUnusedFromTheRequestedValue) {
  const struct { int32_t requested, expected; } cases[] = {{0, 3}, {-5, 3}, {3, 3}, {4, 5}, {1, 3}, {7, 7}};
  for (const auto& c : cases) {
    folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1) + RawAddress(1, 2, 2) + RawAddress(0, 3, 4));
    EXPECT_EQ(Add("x", c.requested).Extern, c.expected) << c.requested;
  }
}

// 30000000 is skipped when finding the highest, yet held: after 29999999 the next free Nummer is
// 30000001.
TEST_F(RecordFileTest, NummernFromThirtyMillionOnDoNotCount) {
  // 29999999 counts, 30000000 does not raise the next number but is held, so not given out again.
  folder.WriteDataFile("formadr.dat", RawAddress(1, 30000000, 1) + RawAddress(1, 12, 2) + RawAddress(1, 29999999, 3));
  EXPECT_EQ(Add("x").Nummer, 30000001);
  folder.WriteDataFile("formadr.dat", RawAddress(1, 30000000, 1) + RawAddress(1, 2, 2));
  EXPECT_EQ(Add("x").Nummer, 3);
  // Never below the record count + 1.
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1) + RawAddress(1, 1, 2) + RawAddress(1, 1, 3));
  // Three records all holding Nummer 1 give 4, the record count plus one.
  EXPECT_EQ(Add("x").Nummer, 4);
}

// Byte 344 is the flag of the second record: iteration treats 2 as free and leaves it, while Read
// turns it into 1 and writes that back.
TEST_F(RecordFileTest, FlagByteTwoIsFreeForIterationButRepairedByRead) {
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1, "eins") + RawAddress(2, 2, 2, "zwei"));
  EXPECT_EQ(All(false).size(), 1u);
  EXPECT_EQ(FileBytes()[344], '\x02');  // iteration does not touch it
  CAddressRecord r;
  ASSERT_TRUE(file->Read(1, r));
  EXPECT_EQ(r.Belegt, 1);
  EXPECT_EQ(FileBytes()[344], '\x01');
  EXPECT_EQ(All(false).size(), 2u);
}

// Flag 7 becomes 1, Nummer -5 becomes 0, Extern 2000000 becomes -1, an unterminated Name is cut to
// 39 bytes, Typ -3 becomes 0 and Symbol 5000 becomes -1.
TEST_F(RecordFileTest, ReadRepairsOutOfRangeFieldsAndWritesThemBack) {
  std::string bad = RawAddress(7, -5, 2000000);
  std::memset(&bad[9], 'x', 40);  // Name without terminator
  bad[49] = '\xFD';               // Typ -3
  bad[50] = '\xFF';
  bad[51] = '\x88';  // Symbol 5000
  bad[52] = '\x13';
  const std::string keepsMinusOne = RawAddress(1, -1, -1, "minus");
  folder.WriteDataFile("formadr.dat", bad + keepsMinusOne);
  CAddressRecord r;
  ASSERT_TRUE(file->Read(0, r));
  EXPECT_EQ(r.Belegt, 1);
  EXPECT_EQ(r.Nummer, 0);
  EXPECT_EQ(r.Extern, -1);
  EXPECT_EQ(r.GetName(), std::string(39, 'x'));
  EXPECT_EQ(r.Typ, 0);
  EXPECT_EQ(r.Symbol, -1);
  CAddressRecord again;
  // A second Read seeing a valid record shows the repair was written to the file.
  ASSERT_TRUE(file->Read(0, again));
  EXPECT_TRUE(again.IsValid());  // the repair reached the file
  // Nummer -1 is out of range but kept by the repair.
  ASSERT_TRUE(file->Read(1, r));
  EXPECT_EQ(r.Nummer, -1);
  // The second record's bytes are untouched, so its -1 values were neither repaired nor rewritten.
  EXPECT_EQ(FileBytes().substr(344), keepsMinusOne);
}

// Deleting zeroes only the flag byte of the record at place 1 (byte 344); the texts stay in the
// file.
TEST_F(RecordFileTest, DeleteLeavesTheTextsAndChangesOnlyTheFlag) {
  Add("Erste");
  Add("Zweite");
  const std::string before = FileBytes();
  // Through the process-wide address file, which works on the same path.
  EXPECT_FALSE(GetAddressFile().DeleteByNummer(3));
  EXPECT_TRUE(GetAddressFile().DeleteByNummer(2));
  std::string expected = before;
  expected[344] = 0;
  EXPECT_EQ(FileBytes(), expected);
  EXPECT_FALSE(file->FindByNummer(2, nullptr));
  EXPECT_TRUE(file->FindByNummer(1, nullptr));
}

// FreeIfNummer frees place dnr only if it still holds the given Nummer; a mismatch, a place past
// the end or an already free place gives kGone.
TEST_F(RecordFileTest, FreeingChecksTheNummerUnderTheLock) {
  Add("eins");
  Add("zwei");
  const std::string before = FileBytes();
  // The place was found holding 2 but meanwhile holds another address.
  EXPECT_EQ(file->FreeIfNummer(1, 5), CRecordFile::HeldResult::kGone);
  EXPECT_EQ(file->FreeIfNummer(7, 2), CRecordFile::HeldResult::kGone);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(file->FreeIfNummer(1, 2), CRecordFile::HeldResult::kDone);
  EXPECT_EQ(file->FreeIfNummer(1, 2), CRecordFile::HeldResult::kGone);  // already free
  std::string expected = before;
  expected[344] = 0;
  EXPECT_EQ(FileBytes(), expected);
}

// A date with month 13 loads as empty, and no record inherits dates from the one read before it.
TEST_F(RecordFileTest, EachRecordLoadsItsOwnDates) {
  std::string bad = RawAddress(1, 2, 2, "kaputt");
  const uint32_t month13 = 2015u << 16 | 13u << 8 | 1u;
  std::memcpy(&bad[53], &month13, 4);
  std::string good = RawAddress(1, 1, 1, "gut");
  const uint32_t date = 2015u << 16 | 2u << 8 | 1u;
  std::memcpy(&good[53], &date, 4);
  std::memcpy(&good[233], &date, 4);
  folder.WriteDataFile("formadr.dat", good + bad + RawAddress(1, 3, 3, "ohne"));
  const auto all = All(false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Angelegt.Format(), "01.02.2015");
  EXPECT_TRUE(all[1].Angelegt.IsEmpty());
  EXPECT_TRUE(all[1].Gedruckt.IsEmpty());
  EXPECT_TRUE(all[2].Angelegt.IsEmpty());
}

// In read-only mode iteration does not create the missing file.
TEST_F(RecordFileTest, ReadOnlyFileShowsRepairsButChangesAndCreatesNothing) {
  file->SetReadOnly(true);
  CAddressRecord r;
  EXPECT_FALSE(file->Iterate(r, false));
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("formadr.dat")));
  messages.errors.clear();
  std::string bad = RawAddress(1, 1, 1, "kaputt");
  bad[49] = bad[50] = '\xFF';  // Typ -1
  folder.WriteDataFile("formadr.dat", bad);
  // Repairs appear in the returned record (Typ -1 becomes 0) but are not written back.
  ASSERT_TRUE(file->Read(0, r));
  EXPECT_EQ(r.Typ, 0);
  EXPECT_EQ(All(false).size(), 1u);
  EXPECT_FALSE(file->Append(r));
  EXPECT_FALSE(file->Write(r));
  // Append and Write both fail without touching the file and without an error message.
  EXPECT_EQ(FileBytes(), bad);
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(RecordFileTest, AnImportThatDiedHalfwayIsUndoneBeforeTheNextAppend) {
  const std::string original = RawAddress(1, 1, 1, "eins") + RawAddress(0, 2, 2, "geloescht");
  // What a killed import leaves: its marker, a row in the free place and rows at the end.
  store::ImportJournal journal(folder.DataFile("formadr.dat").string());
  int error = 0;
  // The journal records the file's state before the import, with the old bytes of place 1.
  ASSERT_TRUE(journal.Begin(344, original.size(), {{1, original.substr(344)}}, error));
  ASSERT_TRUE(std::filesystem::exists(folder.DataFile("formadr.dat.import")));
  // The overwritten place 1 and the rows after 688 bytes are what the undo must remove.
  folder.WriteDataFile("formadr.dat", original.substr(0, 344) + RawAddress(1, 3, 3, "halb") +
                                          RawAddress(1, 4, 4, "halb") + std::string(100, '\x01'));
  CAddressRecord r;
  r.SetName("neu");
  ASSERT_TRUE(file->Append(r));
  EXPECT_EQ(r.Dnr, 1u);
  EXPECT_EQ(r.Nummer, 3);  // the deleted record's 2 is not given out again
  // The undo restored the 688-byte file, so the new record took the freed place 1 instead of
  // growing the file.
  EXPECT_EQ(FileBytes().size(), 688u);
  EXPECT_EQ(FileBytes().substr(0, 344), original.substr(0, 344));
  EXPECT_FALSE(std::filesystem::exists(folder.DataFile("formadr.dat.import")));

  // A marker that cannot be read stops every append with a message instead of guessing.
  folder.WriteDataFile("formadr.dat.import", "kaputt");
  const std::string before = FileBytes();
  EXPECT_FALSE(file->Append(r));
  EXPECT_EQ(FileBytes(), before);
  ASSERT_FALSE(messages.errors.empty());
  EXPECT_NE(messages.errors.back().find("formadr.dat.import"), std::string::npos);
}

TEST_F(RecordFileTest, FindCorrectsAStaleIndex) {
  Add("eins");
  Add("zwei");
  // The index maps each Dnr to the Nummer last seen there.
  ASSERT_EQ(file->GetIndex(), (std::vector<int32_t>{1, 2}));
  // Another copy of the program changes the file behind this one's back.
  auto other = MakeAddressFile();
  CNumberedRecord swap;
  ASSERT_TRUE(other->Read(0, swap));
  swap.Nummer = 9;
  ASSERT_TRUE(other->Write(swap));
  ASSERT_TRUE(other->Read(1, swap));
  swap.Nummer = 1;
  ASSERT_TRUE(other->Write(swap));
  CAddressRecord found;
  // The stale index points Nummer 1 at place 0; the find checks the record, finds place 1 instead
  // and corrects index[0] to 9.
  ASSERT_TRUE(file->FindByNummer(1, &found));
  EXPECT_EQ(found.GetName(), "zwei");
  EXPECT_EQ(file->GetIndex()[0], 9);
  // A record freed by the other copy is not found through the index either.
  swap.Belegt = 0;
  ASSERT_TRUE(other->Write(swap));
  EXPECT_FALSE(file->FindByNummer(1, &found));
  // Find with false searches by Nummer, with true by Extern, where place 0's Extern 1 gives
  // "eins".
  EXPECT_TRUE(file->Find(9, false, &found));
  EXPECT_TRUE(file->Find(1, true, &found));  // by Extern
  EXPECT_EQ(found.GetName(), "eins");
}

TEST_F(RecordFileTest, IterationReadsInChunksAndCanBeStopped) {
  // 2000 records span three chunks of 762.
  std::string content;
  // Every third record (i = 0, 3, ...) is free: 667 of 2000, leaving 1333 occupied.
  for (int i = 0; i < 2000; ++i) content += RawAddress(i % 3 == 0 ? 0 : 1, i + 1, i + 1, "R" + std::to_string(i));
  folder.WriteDataFile("formadr.dat", content);
  const auto occupied = All(false);
  ASSERT_EQ(occupied.size(), 1333u);
  EXPECT_EQ(occupied.front().GetName(), "R1");
  EXPECT_EQ(occupied.back().GetName(), "R1999");
  EXPECT_EQ(occupied.back().Dnr, 1999u);
  EXPECT_EQ(All(true).size(), 2000u);
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(file->GetIndex().size(), 2000u);
  // A free place is indexed as 0; place 4 holds Nummer 5.
  EXPECT_EQ(file->GetIndex()[3], 0);
  EXPECT_EQ(file->GetIndex()[4], 5);

  CAddressRecord r;
  ASSERT_TRUE(file->Iterate(r, false));
  ASSERT_TRUE(file->Iterate(r, false));
  // The file stays open while an iteration is in progress and closes when it ends.
  EXPECT_TRUE(file->IsOpen());
  file->StopIteration();
  // After StopIteration the next call ends the stopped iteration by returning false; only the call
  // after that starts over.
  EXPECT_FALSE(file->Iterate(r, false));
  EXPECT_FALSE(file->IsOpen());
  ASSERT_TRUE(file->Iterate(r, false));  // a new iteration starts from the beginning
  EXPECT_EQ(r.GetName(), "R1");
  file->StopIteration();
  EXPECT_FALSE(file->Iterate(r, false));
}

// Registers itself as the process-wide progress indicator for its lifetime and records every call.
class RecordedProgress : public store::ProgressIndicator {
 public:
  RecordedProgress() { store::SetProgressIndicator(this); }
  ~RecordedProgress() override { store::SetProgressIndicator(nullptr); }
  bool StartProgress(uint32_t total) override {
    starts.push_back(total);
    return true;
  }
  void StepProgress(uint32_t index) override { steps.push_back(index); }
  void EndProgress() override { ++ends; }
  std::vector<uint32_t> starts, steps;
  int ends = 0;
};

// Progress counts every place, free ones included: start with 3, steps 0 to 2, one end.
TEST_F(RecordFileTest, IterationDrivesTheProgressIndicator) {
  folder.WriteDataFile("formadr.dat", RawAddress(1, 1, 1) + RawAddress(0, 2, 2) + RawAddress(1, 3, 3));
  RecordedProgress progress;
  EXPECT_EQ(All(false).size(), 2u);
  EXPECT_EQ(progress.starts, std::vector<uint32_t>{3});
  EXPECT_EQ(progress.steps, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(progress.ends, 1);
}

// A CNamedRecord prototype is 53 bytes, so Setup with control size 344 warns once, naming both
// sizes and the file.
TEST_F(RecordFileTest, ControlSizeMismatchIsReportedOnceAtSetup) {
  CRecordFile other;
  other.SetControlSize(344);
  CNamedRecord prototype;
  other.Setup(prototype, 380, "formadr.dat", false, false);
  EXPECT_EQ(other.GetRecordSize(), 53u);
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(messages.warnings[0],
            "WARNUNG!!\nControlSize stimmt nicht \xFC"
            "berein.\nSize=53 ControlSize=344\n"
            "Daten k\xF6nnen besch\xE4"
            "digt werden!!Datei formadr.dat");
  // The address file itself warns of nothing.
  EXPECT_EQ(MakeAddressFile()->GetRecordSize(), 344u);
  EXPECT_EQ(messages.warnings.size(), 1u);
}

// A fixed seed makes the random content repeatable; every round but the first ends in a short
// record.
TEST_F(RecordFileTest, CorruptedFilesNeverBreakAnything) {
  std::mt19937 random(4711);
  for (int round = 0; round < 20; ++round) {
    std::string junk(344 * 7 + round * 13, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    folder.WriteDataFile("formadr.dat", junk);
    auto fresh = MakeAddressFile();
    CAddressRecord r;
    size_t seen = 0;
    while (fresh->Iterate(r, false)) {
      EXPECT_TRUE(r.IsValid());  // occupied records come back repaired
      ++seen;
    }
    const uint32_t count = fresh->GetCount();
    // The count rounds a short last record up.
    EXPECT_EQ(count, (junk.size() + 343) / 344);
    for (uint32_t dnr = 0; dnr < count; ++dnr) {
      ASSERT_TRUE(fresh->Read(dnr, r));
      EXPECT_TRUE(r.Belegt == 0 || r.Belegt == 1);
      EXPECT_LE(r.GetName().size(), 39u);
    }
    EXPECT_LE(seen, count);
    // Appending still gives a place and numbers no other record holds.
    CAddressRecord added;
    ASSERT_TRUE(fresh->Append(added));
    std::set<int32_t> nummern;
    CNumberedRecord n;
    while (fresh->Iterate(n, false)) {
      // No other occupied record may share the Extern chosen for the new record.
      if (n.Dnr != added.Dnr && n.Extern == added.Extern) ADD_FAILURE() << "Extern taken twice";
      nummern.insert(n.Nummer);
    }
    EXPECT_TRUE(nummern.count(added.Nummer));
  }
  EXPECT_TRUE(messages.errors.empty());
}

// AppendAll must leave the same bytes as single appends. Free places 1, 3 (flag 2) and 5 are
// filled first, so rows[3] goes to the end at place 6; the free record's Nummer 40 still counts,
// so rows[0] gets 41.
TEST_F(RecordFileTest, AppendAllGivesTheSameFileAsOneAppendPerRecord) {
  // Free places holding the highest Nummer and a low Extern, duplicate Externs, a flag byte 2.
  const std::string start = RawAddress(1, 1, 5, "a") + RawAddress(0, 40, 1, "frei1") + RawAddress(1, 3, 2, "b") +
                            RawAddress(2, 4, 3, "frei2") + RawAddress(1, 5, 2, "c") + RawAddress(0, 6, 9, "frei3");
  auto makeRows = [] {
    std::vector<std::unique_ptr<CAddressRecord>> rows;
    for (int i = 0; i < 8; ++i) {
      rows.push_back(std::make_unique<CAddressRecord>());
      rows.back()->SetName("neu" + std::to_string(i));
      if (i == 5) rows.back()->Extern = 4;  // a requested starting value
    }
    return rows;
  };
  folder.WriteDataFile("formadr.dat", start);
  for (auto& row : makeRows()) ASSERT_TRUE(file->Append(*row));
  const std::string oneByOne = FileBytes();

  folder.WriteDataFile("formadr.dat", start);
  auto batch = MakeAddressFile();
  auto rows = makeRows();
  std::vector<CRecord*> pointers;
  for (auto& row : rows) pointers.push_back(row.get());
  EXPECT_EQ(batch->AppendAll(pointers).written, rows.size());
  EXPECT_EQ(FileBytes(), oneByOne);
  EXPECT_EQ(rows[0]->Dnr, 1u);
  EXPECT_EQ(rows[0]->Nummer, 41);
  EXPECT_EQ(rows[3]->Dnr, 6u);
}

}  // namespace
