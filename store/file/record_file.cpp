/*
 * A file of fixed-size records, opened with a use count so that nested Open and Close pairs share
 * one descriptor. Each single-record operation opens the file, locks its record's byte range,
 * reads or writes through range_io, then unlocks and closes. Appends also hold a one-byte lock at
 * kAppendLockOffset. A bulk append first writes an import journal with the bytes it will
 * overwrite, and RollBackLocked applies any journal it finds before the next append goes on.
 * Iteration reads chunks of kChunkBytes, each under its own lock, repairs occupied records that
 * read invalid, and keeps the in-memory Nummer index index_ current.
 */
#include "store/file/record_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <thread>

#include "settings/file_io.h"
#include "settings/folders.h"
#include "settings/regular_file.h"
#include "store/feedback.h"
#include "store/file/import_journal.h"
#include "store/file/numbering.h"
#include "store/file/range_io.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

void ShowFileError(const std::string& path, int cause) {
  store::GetMessageOutput().ShowError(FileErrorText(path, cause));
}

CRecordFile::~CRecordFile() {
  if (fd_ >= 0) settings::file_io::Close(fd_);
}

std::string CRecordFile::GetFilePath() const { return GetDataFilePath(fileName_); }

void CRecordFile::Setup(CRecord& prototype, size_t bufferSize, const std::string& fileName, bool keepNumbers,
                        bool appendOnly) {
  // The record size is measured rather than declared: the prototype is stored into a scratch
  // buffer and the position counts its bytes, e.g. 1+4+4+40+2+2 = 53 for a CNamedRecord.
  // bufferSize must hold the whole record, or the fields that do not fit are skipped and the size
  // comes out smaller. If the scratch cannot be allocated, nothing at all is set, not even
  // fileName_.
  CRecordBuffer buffer(bufferSize, CRecordBuffer::Direction::kStore);
  if (!buffer.IsAllocated()) return;
  prototype.Exchange(buffer);
  recordSize_ = static_cast<uint32_t>(buffer.Position());
  fileName_ = fileName;
  keepNumbers_ = keepNumbers;
  appendOnly_ = appendOnly;
  // A size mismatch only warns; the measured size is used either way.
  CheckControlSize(recordSize_);
}

bool CRecordFile::CheckControlSize(uint32_t size) {
  if (size == controlSize_) return true;
  char text[512];
  std::snprintf(text, sizeof text,
                "WARNUNG!!\nControlSize stimmt nicht überein.\nSize=%lu ControlSize=%lu\n"
                "Daten können beschädigt werden!!Datei %s"_cp.data(),
                static_cast<unsigned long>(size), static_cast<unsigned long>(controlSize_), fileName_.c_str());
  store::GetMessageOutput().ShowWarning(text);
  return false;
}

bool CRecordFile::Open() {
  // A nested open only counts. The descriptor and the mode of the first open stay until the last
  // Close.
  if (openCount_ > 0) {
    ++openCount_;
    return true;
  }
  const std::string path = GetFilePath();
  // Created empty when missing, never truncated; only a regular file is used (a FIFO in the
  // file's place cannot hang the program).
  const settings::OpenedFile opened = settings::OpenRegularFile(path, readOnly_ ? O_RDONLY : O_RDWR | O_CREAT);
  if (opened.status == settings::OpenStatus::kNotRegular) {
    ShowFileError(path, kAccessDenied);
    return false;
  }
  if (opened.status != settings::OpenStatus::kOpened) {
    // With O_CREAT a missing entry can only be a missing folder on the way.
    ShowFileError(path, opened.error == ENOENT && !readOnly_ ? kBadPath : ErrorCauseFromErrno(opened.error));
    return false;
  }
  fd_ = opened.fd;
  openCount_ = 1;
  return true;
}

void CRecordFile::Close() {
  // A Close without a matching Open does nothing.
  if (openCount_ <= 0) return;
  if (--openCount_ == 0) {
    settings::file_io::Close(fd_);
    fd_ = -1;
  }
}

uint32_t CRecordFile::GetCount() {
  // Rounds up, so a short last record counts: a 110-byte file with 53-byte records holds 3. When
  // the file is not open the size comes from the path. Any size error gives 0, and the count is
  // clamped to UINT32_MAX.
  if (recordSize_ == 0) return 0;
  uint64_t size = 0;
  if (openCount_ > 0) {
    if (settings::file_io::FileSize(fd_, size) != 0) return 0;
  } else if (settings::file_io::PathSize(GetFilePath(), size) != 0) {
    return 0;
  }
  const uint64_t count = (size + recordSize_ - 1) / recordSize_;
  return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

bool CRecordFile::TryLock(uint64_t offset, uint64_t count, bool lock, int& error) {
  // A read-only descriptor can only hold shared locks.
  return store::range_io::TryLock(fd_, offset, count, lock, readOnly_, error);
}

namespace {

template <typename TryOnce>
bool RetryLock(TryOnce tryOnce, unsigned timeoutMs) {
  return store::range_io::RetryLock(tryOnce, timeoutMs, CRecordFile::kLockRetryMs);
}

}  // namespace

bool CRecordFile::LockRecords(uint64_t offset, uint64_t count) {
  // lastLockFailed_ tells later callers, after a scan that ended early, whether a lock timeout
  // ended it rather than a file error.
  const bool locked = RetryLock([&](int& error) { return TryLock(offset, count, true, error); }, lockTimeoutMs_);
  lastLockFailed_ = !locked;
  return locked;
}

bool CRecordFile::UnlockRecords(uint64_t offset, uint64_t count) {
  int error = 0;
  if (TryLock(offset, count, false, error)) return true;
  ShowFileError(GetFilePath(), ErrorCauseFromErrno(error));
  return false;
}

bool CRecordFile::ReadAt(uint64_t offset, uint8_t* data, size_t size, int& error, size_t* got) {
  return store::range_io::ReadAt(fd_, offset, data, size, error, got);
}

bool CRecordFile::WriteAt(uint64_t offset, const uint8_t* data, size_t size, int& error) {
  return store::range_io::WriteAt(fd_, offset, data, size, error);
}

bool CRecordFile::Read(uint32_t dnr, CRecord& record) {
  if (!Open()) return false;
  // A place at or past the end fails without a message.
  if (dnr >= GetCount()) {
    Close();
    return false;
  }
  const uint64_t offset = uint64_t{dnr} * recordSize_;
  CRecordBuffer buffer(recordSize_, CRecordBuffer::Direction::kLoad);
  if (!buffer.IsAllocated() || !LockRecords(offset, recordSize_)) {
    Close();
    return false;
  }
  int error = 0;
  if (!ReadAt(offset, buffer.Data(), recordSize_, error)) {
    UnlockRecords(offset, recordSize_);
    Close();
    ShowFileError(GetFilePath(), ErrorCauseFromErrno(error));
    return false;
  }
  // Dnr is set here because Exchange never touches it.
  record.Dnr = dnr;
  record.Exchange(buffer);
  // A record that reads invalid is repaired in memory and written back in place while its lock is
  // still held, unless the file is read-only. The caller gets the repaired values either way.
  if (!record.IsValid()) {
    if (!record.Repair()) {
      UnlockRecords(offset, recordSize_);
      Close();
      return false;
    }
    // The store direction points at the buffer's own block, the same block the bytes were read
    // into, and overwrites it from position 0.
    buffer.Reset(CRecordBuffer::Direction::kStore);
    record.Exchange(buffer);
    if (!readOnly_ && !WriteAt(offset, buffer.Data(), buffer.Position(), error)) {
      UnlockRecords(offset, recordSize_);
      Close();
      ShowFileError(GetFilePath(), ErrorCauseFromErrno(error));
      return false;
    }
  }
  UnlockRecords(offset, recordSize_);
  Close();
  // The index is updated after the lock and the descriptor are released.
  if (indexEnabled_) UpdateIndex(record);
  return true;
}

bool CRecordFile::Write(CRecord& record) {
  lastFailure_ = Failure::kNone;
  if (readOnly_ || !Open()) {
    lastFailure_ = Failure::kFileError;
    return false;
  }
  // The place comes from record.Dnr, which the caller must set.
  const uint64_t offset = uint64_t{record.Dnr} * recordSize_;
  if (!LockRecords(offset, recordSize_)) {
    lastFailure_ = LockFailure();
    Close();
    return false;
  }
  // A place covered by another copy's import journal is refused with kImportRunning, because that
  // import's rollback would put its saved bytes over this write.
  if (ImportMayUndo(record.Dnr)) {
    UnlockRecords(offset, recordSize_);
    Close();
    return false;
  }
  const bool written = WriteLocked(record, offset, true);
  UnlockRecords(offset, recordSize_);
  Close();
  if (written && indexEnabled_) UpdateIndex(record);
  return written;
}

// The caller holds the lock on offset. With repair false, the record is written exactly as it is;
// FreeIfNummer writes stored values that way.
bool CRecordFile::WriteLocked(CRecord& record, uint64_t offset, bool repair) {
  CRecordBuffer buffer(recordSize_, CRecordBuffer::Direction::kStore);
  if (!buffer.IsAllocated() || (repair && !record.IsValid() && !record.Repair())) {
    lastFailure_ = Failure::kFileError;
    return false;
  }
  record.Exchange(buffer);
  // Only the exchanged bytes: the rest of the stored record stays as it is.
  int error = 0;
  if (!WriteAt(offset, buffer.Data(), buffer.Position(), error)) {
    lastFailure_ = Failure::kFileError;
    ShowFileError(GetFilePath(), ErrorCauseFromErrno(error));
    return false;
  }
  return true;
}

CRecordFile::Failure CRecordFile::LockFailure() const {
  // An import holds the file for as long as it writes its rows.
  return HasImportMarker() ? Failure::kImportRunning : Failure::kLockTimedOut;
}

bool CRecordFile::PlaceNew(CRecord& record, const Placement& placement) {
  record.Dnr = placement.dnr;
  // With keepNumbers_ the record keeps its own Nummer and Extern. A record that is not a
  // CNumberedRecord gets only its place.
  if (auto* numbered = dynamic_cast<CNumberedRecord*>(&record); numbered && !keepNumbers_) {
    numbered->Nummer = placement.nummer;
    numbered->Extern = placement.externNr;
  }
  record.Belegt = 1;
  return Write(record);
}

// The placements must be consecutive places starting at placements[0].dnr, and count must be at
// least 1. Building the whole run in memory lets one lock and one write cover all count records.
bool CRecordFile::PlaceRun(CRecord* const* records, const Placement* placements, size_t count) {
  lastFailure_ = Failure::kNone;
  const uint64_t offset = uint64_t{placements[0].dnr} * recordSize_;
  const size_t bytes = count * recordSize_;
  CRecordBuffer buffer(recordSize_, CRecordBuffer::Direction::kStore);
  std::vector<uint8_t> run;
  try {
    run.resize(bytes);
  } catch (const std::bad_alloc&) {
    // A failed allocation leaves run empty, and the size check below reports it.
    run.clear();
  }
  if (!buffer.IsAllocated() || run.size() != bytes) {
    lastFailure_ = Failure::kFileError;
    return false;
  }
  bool whole = true;
  for (size_t i = 0; i < count; ++i) {
    CRecord& record = *records[i];
    record.Dnr = placements[i].dnr;
    if (auto* numbered = dynamic_cast<CNumberedRecord*>(&record); numbered && !keepNumbers_) {
      numbered->Nummer = placements[i].nummer;
      numbered->Extern = placements[i].externNr;
    }
    record.Belegt = 1;
    // Places and numbers are set before validation, so Repair sees the values that will be stored.
    if (!record.IsValid() && !record.Repair()) {
      lastFailure_ = Failure::kFileError;
      return false;
    }
    buffer.Reset(CRecordBuffer::Direction::kStore);
    record.Exchange(buffer);
    // A record that exchanges fewer bytes leaves the rest of its place as it is: one at a time.
    whole = whole && buffer.Position() == recordSize_;
    if (whole) std::memcpy(run.data() + i * recordSize_, buffer.Data(), recordSize_);
  }
  if (!whole) {
    for (size_t i = 0; i < count; ++i) {
      // Each record is then written by PlaceNew under its own lock. PlaceNew sets the same place
      // and numbers again.
      if (!PlaceNew(*records[i], placements[i])) return false;
    }
    return true;
  }
  if (readOnly_ || !Open()) {
    lastFailure_ = Failure::kFileError;
    return false;
  }
  if (!LockRecords(offset, bytes)) {
    lastFailure_ = LockFailure();
    Close();
    return false;
  }
  int error = 0;
  const bool written = WriteAt(offset, run.data(), bytes, error);
  UnlockRecords(offset, bytes);
  Close();
  if (!written) {
    lastFailure_ = Failure::kFileError;
    ShowFileError(GetFilePath(), ErrorCauseFromErrno(error));
    return false;
  }
  if (indexEnabled_) {
    for (size_t i = 0; i < count; ++i) UpdateIndex(*records[i]);
  }
  return true;
}

bool CRecordFile::Append(CRecord& record) {
  lastFailure_ = Failure::kNone;
  if (readOnly_ || !Open()) {
    lastFailure_ = Failure::kFileError;
    return false;
  }
  // The append lock stays held until the end, so no other appender chooses the same place or
  // number meanwhile.
  if (!LockAppend()) {
    lastFailure_ = LockFailure();
    Close();
    return false;
  }
  const auto fail = [this](Failure failure) {
    lastFailure_ = failure;
    UnlockRecords(kAppendLockOffset, 1);
    Close();
    return false;
  };
  // The rows of an import that died halfway must go before anything is added behind them.
  Rollback rollback;
  if (!RollBackLocked(rollback)) {
    // A timed-out rollback lock stays silent. Any other cause is shown with the journal's path.
    if (!rollback.lockTimedOut) ShowFileError(store::ImportJournalPath(GetFilePath()), rollback.cause);
    return fail(rollback.lockTimedOut ? Failure::kLockTimedOut : Failure::kFileError);
  }
  const auto* numbered = dynamic_cast<const CNumberedRecord*>(&record);
  // The placement starts with the record's own numbers. In appendOnly_ mode they are kept and the
  // place is the current end.
  Placement placement{0, numbered ? numbered->Nummer : 0, numbered ? numbered->Extern : 0};
  if (appendOnly_) {
    placement.dnr = GetCount();
  } else {
    AssignNumbers(placement.nummer, placement.externNr, placement.dnr);
    // A scan that ended early has not seen every place and number.
    if (LastIterationFailed()) return fail(lastLockFailed_ ? Failure::kLockTimedOut : Failure::kFileError);
  }
  // A record that cannot be written whole leaves the file as it was: no torn record at the end
  // that a later append would turn into a permanent empty one.
  const uint64_t oldLength = FileLength();
  std::vector<store::ImportJournal::Place> saved;
  // Only a reused place inside the file has old bytes to keep. A place at or past oldLength is
  // undone by truncation alone.
  if (uint64_t{placement.dnr} * recordSize_ < oldLength) {
    std::string bytes(recordSize_, '\0');
    int error = 0;
    // A read that fails or comes up short leaves zero bytes in the saved copy.
    ReadAt(uint64_t{placement.dnr} * recordSize_, reinterpret_cast<uint8_t*>(bytes.data()), recordSize_, error);
    saved.push_back({placement.dnr, std::move(bytes)});
  }
  const bool written = PlaceNew(record, placement);
  if (!written) {
    const Failure failure = lastFailure_;
    int cause = kNoErrorInfo;
    // The undo's own cause is not reported; the caller sees the failure of the write.
    UndoPlacements(oldLength, saved, cause);
    return fail(failure);
  }
  UnlockRecords(kAppendLockOffset, 1);
  Close();
  return true;
}

uint64_t CRecordFile::FileLength() {
  uint64_t size = 0;
  // Returns 0 when the file is closed or its size cannot be read.
  return fd_ >= 0 && settings::file_io::FileSize(fd_, size) == 0 ? size : 0;
}

// Puts back each saved place under its own record lock and forgets its index entry, then cuts the
// file back to oldLength. A place that fails does not stop the others; cause keeps the last
// failure.
bool CRecordFile::UndoPlacements(uint64_t oldLength, const std::vector<store::ImportJournal::Place>& places,
                                 int& cause) {
  bool ok = true;
  int error = 0;
  for (const auto& [dnr, bytes] : places) {
    const uint64_t offset = uint64_t{dnr} * recordSize_;
    if (!LockRecords(offset, recordSize_)) {
      cause = kLockViolation;
      ok = false;
      continue;
    }
    if (!WriteAt(offset, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error)) {
      cause = ErrorCauseFromErrno(error);
      ok = false;
    }
    int unlockError = 0;
    TryLock(offset, recordSize_, false, unlockError);
    // An entry of 0 holds no Nummer, so Find cannot take this place from the index until a read
    // sets the entry again.
    if (indexEnabled_ && dnr < index_.size()) index_[dnr] = 0;
  }
  if (FileLength() > oldLength) {
    if (const int truncated = settings::file_io::Truncate(fd_, oldLength); truncated != 0) {
      cause = ErrorCauseFromErrno(truncated);
      ok = false;
    }
  }
  // Index entries past the old end go: oldLength 110 with 53-byte records keeps 3.
  const uint64_t records = (oldLength + recordSize_ - 1) / recordSize_;
  if (indexEnabled_ && index_.size() > records) index_.resize(static_cast<size_t>(records));
  return ok;
}

// The caller holds the append lock. A journal that is damaged or written for another record size
// is never applied. It is removed only when removeForeign is set, and otherwise reported as
// kInvalidFile.
bool CRecordFile::RollBackLocked(Rollback& result, bool removeForeign) {
  store::ImportJournal journal(GetFilePath());
  const store::ImportJournal::State state = journal.Load();
  if (state == store::ImportJournal::State::kNone) return true;
  result.found = true;
  if (state == store::ImportJournal::State::kDamaged || journal.RecordSize() != recordSize_) {
    result.foreign = true;
    int error = 0;
    if (removeForeign && journal.Remove(error)) return true;
    result.cause = removeForeign ? ErrorCauseFromErrno(error) : kInvalidFile;
    return false;
  }
  const uint64_t length = FileLength();
  result.oldLength = journal.Length();
  // e.g. a 530-byte file and a journal length of 424 give 106 bytes cut.
  result.cutBytes = length > journal.Length() ? length - journal.Length() : 0;
  result.restoredPlaces = journal.Places().size();
  int cause = kNoErrorInfo;
  int flushed = 0;
  // The restored bytes are flushed before the journal is removed; if the journal went first and
  // the restore were lost, the unfinished rows would stay with nothing left to undo them.
  if (!UndoPlacements(journal.Length(), journal.Places(), cause) ||
      (flushed = settings::file_io::FlushData(fd_)) != 0) {
    result.cause = cause != kNoErrorInfo ? cause : ErrorCauseFromErrno(flushed);
    // A timeout is reported only when the undo could not lock a place.
    result.lockTimedOut = cause == kLockViolation;
    return false;
  }
  int error = 0;
  if (!journal.Remove(error)) {
    result.cause = ErrorCauseFromErrno(error);
    return false;
  }
  return true;
}

bool CRecordFile::RollBackUnfinishedImport(Rollback& result, bool removeForeign) {
  // Every field of result starts from its default, whatever path returns.
  result = Rollback{};
  if (readOnly_ || !Open()) {
    result.cause = kAccessDenied;
    return false;
  }
  if (!LockAppend()) {
    result.lockTimedOut = true;
    Close();
    return false;
  }
  const bool ok = RollBackLocked(result, removeForeign);
  UnlockRecords(kAppendLockOffset, 1);
  Close();
  return ok;
}

bool CRecordFile::HasImportMarker() const { return store::ImportJournal(GetFilePath()).Exists(); }

bool CRecordFile::ImportMayUndo(uint32_t dnr) {
  // This object's own running import may write the places its journal covers.
  if (ownImport_ || !store::ImportJournal(GetFilePath()).Covers(dnr)) return false;
  lastFailure_ = Failure::kImportRunning;
  return true;
}

bool CRecordFile::DeleteByNummer(int32_t nummer) {
  if (!Open()) return false;
  // Another copy may free or reuse the place between the search and the change, so the change
  // checks the Nummer under the record's lock, and the search is repeated when it no longer holds.
  bool freed = false;
  // Up to three rounds. kGone means the place no longer held the Nummer when it was locked, so the
  // search runs again; kFailed ends the rounds at once. The outer Open keeps the descriptor for
  // every round.
  for (int attempt = 0; attempt < 3 && !freed; ++attempt) {
    CNumberedRecord found;
    if (!FindByNummer(nummer, &found)) break;
    const HeldResult result = FreeIfNummer(found.Dnr, nummer);
    if (result == HeldResult::kFailed) break;
    freed = result == HeldResult::kDone;
  }
  Close();
  return freed;
}

CRecordFile::HeldResult CRecordFile::FreeIfNummer(uint32_t dnr, int32_t nummer) {
  CNumberedRecord freed;
  const HeldResult result = ChangeIfNummer(dnr, nummer, [&](const CNumberedRecord& stored, uint64_t offset) {
    // Only the first bytes are rewritten, numbers as stored: the texts of a deleted record stay.
    freed = stored;
    freed.Belegt = 0;
    return WriteLocked(freed, offset, false);
  });
  if (result == HeldResult::kDone && indexEnabled_) UpdateIndex(freed);
  return result;
}

CRecordFile::HeldResult CRecordFile::WriteIfNummer(CRecord& record, int32_t nummer) {
  const HeldResult result = ChangeIfNummer(
      record.Dnr, nummer, [&](const CNumberedRecord&, uint64_t offset) { return WriteLocked(record, offset, true); });
  if (result == HeldResult::kDone && indexEnabled_) UpdateIndex(record);
  return result;
}

CRecordFile::HeldResult CRecordFile::RestoreIfFree(CRecord& record, int32_t nummer) {
  record.Belegt = 1;
  // Passing false requires the place to be free and still carry nummer; a freed record keeps its
  // numbers.
  const HeldResult result = ChangeIfNummer(
      record.Dnr, nummer, [&](const CNumberedRecord&, uint64_t offset) { return WriteLocked(record, offset, true); },
      false);
  if (result == HeldResult::kDone && indexEnabled_) UpdateIndex(record);
  return result;
}

// Reads the place, tests it and runs change while holding a single lock, so nobody can alter the
// record between the test and the write. kGone covers a place past the end and a place whose state
// or Nummer differs.
CRecordFile::HeldResult CRecordFile::ChangeIfNummer(uint32_t dnr, int32_t nummer,
                                                    const std::function<bool(const CNumberedRecord&, uint64_t)>& change,
                                                    bool occupied) {
  lastFailure_ = Failure::kNone;
  if (readOnly_ || !Open()) {
    lastFailure_ = Failure::kFileError;
    return HeldResult::kFailed;
  }
  if (dnr >= GetCount()) {
    Close();
    return HeldResult::kGone;
  }
  const uint64_t offset = uint64_t{dnr} * recordSize_;
  CRecordBuffer buffer(recordSize_, CRecordBuffer::Direction::kLoad);
  if (!buffer.IsAllocated()) {
    lastFailure_ = Failure::kFileError;
    Close();
    return HeldResult::kFailed;
  }
  if (!LockRecords(offset, recordSize_)) {
    lastFailure_ = LockFailure();
    Close();
    return HeldResult::kFailed;
  }
  if (ImportMayUndo(dnr)) {
    UnlockRecords(offset, recordSize_);
    Close();
    return HeldResult::kFailed;
  }
  int error = 0;
  HeldResult result = HeldResult::kGone;
  CNumberedRecord stored;
  if (!ReadAt(offset, buffer.Data(), recordSize_, error)) {
    lastFailure_ = Failure::kFileError;
    ShowFileError(GetFilePath(), ErrorCauseFromErrno(error));
    result = HeldResult::kFailed;
  } else {
    stored.Dnr = dnr;
    stored.Exchange(buffer);
    // With occupied true, a stored Belegt of 1 and Nummer 42 passes for nummer 42. Any Belegt
    // other than 1 counts as not occupied.
    if ((stored.Belegt == 1) == occupied && stored.Nummer == nummer) {
      result = change(stored, offset) ? HeldResult::kDone : HeldResult::kFailed;
    }
  }
  UnlockRecords(offset, recordSize_);
  Close();
  // Every kGone that reaches here has read the stored record, so a stale index entry for the place
  // is corrected from it.
  if (result == HeldResult::kGone && indexEnabled_) UpdateIndex(stored);  // the index saw it held
  return result;
}

namespace {

// One pass of the numbering rule over the stored bytes: the numbers are taken from where every
// numbered record keeps them; only a record that reading must repair is loaded, and the caller
// hands it to the rule as repaired.
class NumberingScan : public CRecordFile::Selector {
 public:
  explicit NumberingScan(store::NumberingRule& rule) : rule_(rule) {}
  // The records arrive one chunk at a time and in file order, and next_ is the place of the
  // chunk's first record. Records shorter than 9 bytes do not hold all three numbers, so every one
  // of them is loaded.
  void Select(const uint8_t* records, uint32_t count, uint32_t recordSize, uint8_t* load, int32_t* index) override {
    if (recordSize < kNumbersEnd) {
      std::memset(load, 1, count);
      next_ += count;
      return;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* r = records + size_t{i} * recordSize;
      // Byte 0 is sign-extended as ExchangeByte does it. Bytes 1 to 4 and 5 to 8 are Nummer and
      // Extern in little-endian order, matching CNumberedRecord::Exchange.
      const int32_t belegt = static_cast<int8_t>(r[0]);
      const int32_t nummer = StoredInt32(r + 1);
      const int32_t externNr = StoredInt32(r + 5);
      // An occupied record with numbers out of range is loaded, so ReadNext repairs and rewrites
      // it and NumberingPass hands the repaired values to the rule.
      if (belegt == 1 && !(nummer >= 0 && externNr >= -1 && externNr <= CNumberedRecord::kExternMax)) {
        load[i] = 1;
        continue;
      }
      rule_.See(next_ + i, belegt, nummer, externNr);
      // A free record is reported as stored but indexed as 0.
      index[i] = belegt == 1 ? nummer : 0;
    }
    next_ += count;
  }

 private:
  static constexpr uint32_t kNumbersEnd = 9;  // Belegt, Nummer, Extern
  static int32_t StoredInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  store::NumberingRule& rule_;
  uint32_t next_ = 0;
};

}  // namespace

namespace {

std::vector<store::NumberingRule::Request> RequestsOf(const std::vector<CRecord*>& records) {
  std::vector<store::NumberingRule::Request> requests;
  requests.reserve(records.size());
  for (const CRecord* record : records) {
    const auto* numbered = dynamic_cast<const CNumberedRecord*>(record);
    // A record that is not numbered asks for Nummer 0 and Extern 0.
    requests.push_back({numbered ? numbered->Nummer : 0, numbered ? numbered->Extern : 0});
  }
  return requests;
}

// The records of a list, all in one part.
class ListSource : public CRecordFile::RecordSource {
 public:
  explicit ListSource(const std::vector<CRecord*>& records) : records_(records) {}
  size_t Count() const override { return records_.size(); }
  // The part size is ignored. The first call gives the whole list, and every later call gives an
  // empty one, which ends AppendAll's loop.
  bool Next(size_t, std::vector<CRecord*>& records) override {
    records.clear();
    if (!given_) records = records_;
    given_ = true;
    return true;
  }

 private:
  const std::vector<CRecord*>& records_;
  bool given_ = false;
};

}  // namespace

bool CRecordFile::NumberingPass(store::NumberingRule& rule) {
  rule.BeginPass();
  NumberingScan selector(rule);
  CNumberedRecord scan;
  scan.Clear();
  while (IterateSelected(scan, true, selector)) rule.See(scan.Dnr, scan.Belegt, scan.Nummer, scan.Extern);
  return !LastIterationFailed();
}

bool CRecordFile::ChoosePlaces(const std::vector<CRecord*>& records, std::vector<Placement>& placements) {
  store::NumberingRule rule(GetCount(), RequestsOf(records), keepNumbers_);
  // The loop runs passes until the rule chooses, and it ends early only when a pass fails.
  for (;;) {
    if (!NumberingPass(rule)) return false;
    if (rule.Choose(placements)) return true;
  }
}

int32_t CRecordFile::AssignNumbers(int32_t& nummer, int32_t& externNr, uint32_t& dnr) {
  if (!Open()) {
    dnr = GetCount();
    // Without an open file the end is used: 10 records give place 10 and Nummer 11, with Extern
    // unchanged.
    nummer = static_cast<int32_t>(GetCount() + 1);
    return externNr;
  }
  CNumberedRecord request;
  request.Nummer = nummer;
  request.Extern = externNr;
  std::vector<Placement> placements;
  if (ChoosePlaces({&request}, placements)) {
    dnr = placements[0].dnr;
    nummer = placements[0].nummer;
    externNr = placements[0].externNr;
  } else {
    // The scan ended early (LastIterationFailed tells): a place at the end hurts no one.
    dnr = GetCount();
    nummer = static_cast<int32_t>(GetCount() + 1);
  }
  Close();
  return externNr;
}

CRecordFile::AppendAllResult CRecordFile::AppendAll(const std::vector<CRecord*>& records) {
  ListSource source(records);
  return AppendAll(source);
}

CRecordFile::AppendAllResult CRecordFile::AppendAll(RecordSource& source) {
  AppendAllResult result;
  const size_t total = source.Count();
  // An empty source returns at once, without opening the file.
  if (total == 0) return result;
  if (readOnly_) {
    result.cause = kAccessDenied;
    return result;
  }
  if (!Open()) {
    // Open has already shown its error.
    result.cause = kGenericError;  // shown by Open
    return result;
  }
  if (!LockAppend()) {
    result.lockTimedOut = true;
    Close();
    return result;
  }
  // Clears ownImport_ and releases the append lock and the open on every exit after the lock is
  // taken.
  const auto finish = [&] {
    ownImport_ = false;
    UnlockRecords(kAppendLockOffset, 1);
    Close();
    return result;
  };
  Rollback rollback;
  if (!RollBackLocked(rollback)) {
    result.lockTimedOut = rollback.lockTimedOut;
    result.cause = rollback.cause;
    if (!rollback.lockTimedOut) ShowFileError(store::ImportJournalPath(GetFilePath()), rollback.cause);
    return finish();
  }
  const auto passFailed = [&] {
    result.lockTimedOut = lastLockFailed_;
    result.cause = lastLockFailed_ ? kLockViolation : kHardIO;
    return finish();
  };
  // Places and numbers as one Append per record would choose them, a part at a time: the rule
  // goes on from the part before, and a pass it needs again sees the parts already written.
  const uint32_t count = GetCount();
  const std::vector<uint32_t>& replaced = source.Replaced();
  // A source that replaces more records than it announces is treated as failed.
  if (replaced.size() > total) {
    result.sourceFailed = true;
    return finish();
  }
  // Only the records that are not replaced ask the rule for new places.
  store::NumberingRule rule(count, uint64_t{total - replaced.size()}, keepNumbers_);
  std::vector<uint32_t> reused;
  if (!appendOnly_) {
    if (!NumberingPass(rule)) return passFailed();
    reused = rule.FreePlaces();
  }
  // Records replaced in place go back as they were when the import fails, like the free places.
  reused.insert(reused.end(), replaced.begin(), replaced.end());

  // The marker holds what the rows will overwrite; until it is gone they are not committed. Each
  // place stays locked from the read of its bytes until the marker is on disk, and from then on
  // every change of it by another copy is refused: an undo never puts old bytes over a newer
  // change.
  const uint64_t length = FileLength();
  std::vector<store::ImportJournal::Place> overwritten;
  std::vector<uint64_t> held;
  const auto release = [&] {
    int unlockError = 0;
    for (const uint64_t offset : held) TryLock(offset, recordSize_, false, unlockError);
    held.clear();
  };
  int error = 0;
  for (const uint32_t dnr : reused) {
    const uint64_t offset = uint64_t{dnr} * recordSize_;
    // A place at or past the current end has no bytes to save. The truncation to length undoes it.
    if (offset >= length) continue;
    std::string bytes(recordSize_, '\0');
    if (!LockRecords(offset, recordSize_)) {
      // A lock that fails releases every place locked so far.
      release();
      result.lockTimedOut = true;
      result.cause = kLockViolation;
      return finish();
    }
    held.push_back(offset);
    if (!ReadAt(offset, reinterpret_cast<uint8_t*>(bytes.data()), recordSize_, error)) {
      release();
      result.cause = ErrorCauseFromErrno(error);
      ShowFileError(GetFilePath(), result.cause);
      return finish();
    }
    overwritten.push_back({dnr, std::move(bytes)});
  }
  store::ImportJournal journal(GetFilePath());
  // The journal holds the length and the saved bytes, and a rollback restores both.
  const bool begun = journal.Begin(recordSize_, length, std::move(overwritten), error);
  // The places are unlocked only once Begin has returned; from then on ImportMayUndo refuses other
  // copies' changes to them.
  release();
  if (!begun) {
    result.cause = ErrorCauseFromErrno(error);
    ShowFileError(journal.Path(), result.cause);
    return finish();
  }
  // The rows of this import are written with the marker there; changes by anyone else are not.
  ownImport_ = true;

  size_t written = 0;
  bool failed = false;
  std::vector<CRecord*> part;
  std::vector<Placement> placements;
  uint32_t end = count;
  while (!failed) {
    // A source that fails, or that yields more records than total, ends the import as a source
    // failure.
    if (!source.Next(kImportPartRecords, part) || written + part.size() > total) {
      result.sourceFailed = true;
      failed = true;
      break;
    }
    if (part.empty()) break;
    // Records that replace stored ones are written at their places; the others are placed as new.
    size_t kept = 0;
    for (size_t i = 0; i < part.size() && !failed; ++i) {
      if (!source.Replaces(i)) {
        // Compacts the new records to the front of the part in their order; each replacing record
        // is written here instead.
        part[kept++] = part[i];
        continue;
      }
      const auto* numbered = dynamic_cast<const CNumberedRecord*>(part[i]);
      // A record that is not numbered cannot be matched to a stored one, so it counts as gone.
      // WriteIfNummer takes its own record lock, and ownImport_ lets it past the journal check.
      switch (numbered ? WriteIfNummer(*part[i], numbered->Nummer) : HeldResult::kGone) {
        case HeldResult::kDone:
          ++written;
          break;
        case HeldResult::kGone:
          result.gone = true;
          failed = true;
          break;
        case HeldResult::kFailed:
          result.lockTimedOut = lastFailure_ == Failure::kLockTimedOut;
          result.cause = result.lockTimedOut ? kLockViolation : kGenericError;
          failed = true;
          break;
      }
    }
    if (failed) break;
    part.resize(kept);
    if (part.empty()) continue;
    if (appendOnly_) {
      placements.clear();
      for (CRecord* record : part) {
        const auto* numbered = dynamic_cast<const CNumberedRecord*>(record);
        // Consecutive places from the old count, e.g. 10, 11, 12, with the records' own numbers,
        // so a part becomes a single run.
        placements.push_back({end++, numbered ? numbered->Nummer : 0, numbered ? numbered->Extern : 0});
      }
    } else {
      const std::vector<store::NumberingRule::Request> requests = RequestsOf(part);
      // A Choose that returns false needs another pass, which now sees the parts already written.
      while (!failed && !rule.Choose(requests, placements)) {
        if (!NumberingPass(rule)) {
          result.lockTimedOut = lastLockFailed_;
          result.cause = lastLockFailed_ ? kLockViolation : kHardIO;
          failed = true;
        }
      }
      if (failed) break;
    }
    // Places that follow one another are written together.
    for (size_t first = 0, stop = 1; first < part.size(); first = stop++) {
      while (stop < part.size() && placements[stop].dnr == placements[stop - 1].dnr + 1) ++stop;
      if (!PlaceRun(part.data() + first, placements.data() + first, stop - first)) {
        // A file error has been shown; a lock given up is silent.
        result.lockTimedOut = lastLockFailed_;
        result.cause = lastLockFailed_ ? kLockViolation : kGenericError;
        failed = true;
        break;
      }
      written += stop - first;
    }
  }
  // A source that yields fewer records than it announced fails too.
  if (!failed && written != total) result.sourceFailed = true;
  bool committed = !failed && written == total;
  int flushed = 0;
  // The rows are flushed before the journal goes, so a removed journal only ever follows rows on
  // disk.
  if (committed && (flushed = settings::file_io::FlushData(fd_)) != 0) {
    result.cause = ErrorCauseFromErrno(flushed);
    ShowFileError(GetFilePath(), result.cause);
    committed = false;
  }
  // The one step that commits the import.
  if (committed && !journal.Remove(error)) {
    result.cause = ErrorCauseFromErrno(error);
    ShowFileError(journal.Path(), result.cause);
    committed = false;
  }
  if (committed) {
    result.written = written;
    return finish();
  }
  Rollback undo;
  // Any failure puts back the saved bytes and cuts the file to its old length while the append
  // lock is still held. The rollback's own result is not reported.
  RollBackLocked(undo);
  return finish();
}

bool CRecordFile::Iterate(CRecord& record, bool includeFree) {
  // chunkSize_ 0 means no iteration is running, and the first call starts one. The state lives in
  // the object, so it runs one iteration at a time, and the calls must go on until one returns
  // false so that EndIteration releases the Open.
  if (chunkSize_ == 0) {
    Open();
    readAhead_.clear();
    nextDnr_ = 0;
    // chunkFirst_ 1 with nextDnr_ 0 places record 0 outside the chunk, so the first ReadNext reads
    // a chunk.
    chunkFirst_ = 1;
    // The chunk size in records, e.g. kChunkBytes / 53. A record size of 0 ends the iteration at
    // once.
    chunkSize_ = recordSize_ ? kChunkBytes / recordSize_ : 0;
    // If Open failed, the total is 0 and ReadNext ends the iteration.
    total_ = IsOpen() ? GetCount() : 0;
    stopRequested_ = false;
    iterationFailed_ = false;
    progressShown_ = store::StartProgress(total_);
    if (chunkSize_ == 0) {
      EndIteration();
      return false;
    }
  }
  // A requested stop ends the iteration on the next call, which still cleans up.
  if (!stopRequested_ && ReadNext(record, includeFree)) return true;
  EndIteration();
  return false;
}

bool CRecordFile::IterateSelected(CRecord& record, bool includeFree, Selector& selector) {
  // selector_ is set only for the length of this call; ReadChunk and ReadNext read it.
  selector_ = &selector;
  const bool found = Iterate(record, includeFree);
  selector_ = nullptr;
  return found;
}

void CRecordFile::EndIteration() {
  readAhead_.clear();
  // Frees the read-ahead memory. iterationFailed_ stays, so LastIterationFailed can be asked after
  // the end.
  readAhead_.shrink_to_fit();
  selected_.clear();
  chunkSize_ = 0;
  nextDnr_ = 0;
  total_ = 0;
  stopRequested_ = false;
  Close();
  if (progressShown_) store::EndProgress();
  progressShown_ = false;
}

bool CRecordFile::ReadChunk() {
  chunkFirst_ = nextDnr_;
  // The last chunk is shortened: a total of 250 with 100-record chunks and nextDnr_ 200 gives 50.
  chunkSize_ = std::min(chunkSize_, total_ - nextDnr_);
  const uint64_t offset = uint64_t{chunkFirst_} * recordSize_;
  const size_t bytes = size_t{chunkSize_} * recordSize_;
  try {
    readAhead_.resize(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The lock covers the whole chunk only while it is read; after that, stored records may change
  // under the read-ahead copy.
  if (!LockRecords(offset, bytes)) return false;
  int error = 0;
  size_t got = 0;
  const bool read = ReadAt(offset, readAhead_.data(), bytes, error, &got);
  // A short last record reads as zero bytes for its missing part.
  std::memset(readAhead_.data() + got, 0, bytes - got);
  int unlockError = 0;
  // The chunk is unlocked before the read result is checked, so a failed read does not keep the
  // lock.
  TryLock(offset, bytes, false, unlockError);
  if (!read) return false;
  if (selector_) {
    try {
      selected_.assign(chunkSize_, 0);
      selectedIndex_.assign(chunkSize_, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // The selector marks in selected_ which records to load and fills selectedIndex_ with the
    // index entries of the others.
    selector_->Select(readAhead_.data(), chunkSize_, recordSize_, selected_.data(), selectedIndex_.data());
  } else {
    // A plain Iterate after a selected one in the same chunk loads every record again.
    selected_.clear();
  }
  return true;
}

bool CRecordFile::ReadNext(CRecord& record, bool includeFree) {
  if (!IsOpen()) return false;
  // The load buffer is kept across calls and made again only when the record size changes.
  if (!loadBuffer_ || loadBuffer_->Capacity() != recordSize_) {
    loadBuffer_ = std::make_unique<CRecordBuffer>(recordSize_, CRecordBuffer::Direction::kLoad);
  }
  CRecordBuffer& buffer = *loadBuffer_;
  if (!buffer.IsAllocated()) {
    iterationFailed_ = true;
    return false;
  }
  for (;;) {
    if (nextDnr_ >= total_) return false;
    if (nextDnr_ < chunkFirst_ || nextDnr_ - chunkFirst_ >= chunkSize_) {
      if (!ReadChunk()) {
        iterationFailed_ = true;
        return false;
      }
    }
    const uint32_t inChunk = nextDnr_ - chunkFirst_;
    // A record that is not selected is skipped without loading, and its index entry comes from the
    // selector.
    if (selector_ && !selected_.empty() && !selected_[inChunk]) {
      if (progressShown_) store::StepProgress(nextDnr_);
      if (indexEnabled_) SetIndexEntry(nextDnr_, selectedIndex_[inChunk]);
      ++nextDnr_;
      continue;
    }
    // The buffer points into the read-ahead without copying, which holds until the next chunk is
    // read.
    buffer.LoadFrom(readAhead_.data() + size_t{inChunk} * recordSize_, recordSize_);
    record.Dnr = nextDnr_;
    record.Exchange(buffer);
    const bool accepted = includeFree || record.Belegt == 1;
    // Only occupied records are repaired. The repair is written back through Write, which takes
    // its own record lock, and the record is returned repaired either way.
    if (record.Belegt == 1 && !record.IsValid()) {
      record.Repair();
      if (!readOnly_) Write(record);
    }
    if (progressShown_) store::StepProgress(nextDnr_);
    if (indexEnabled_) UpdateIndex(record);
    ++nextDnr_;
    if (accepted) return true;
  }
}

bool CRecordFile::Find(int32_t value, bool byExtern, CRecord* record) {
  if (indexEnabled_ && !byExtern) {
    // Only the first index entry holding the value is tried. When that record no longer has the
    // Nummer or is free, its entry is corrected and the full scan below decides.
    for (size_t dnr = 0; dnr < index_.size(); ++dnr) {
      if (index_[dnr] != value) continue;
      CNumberedRecord probe;
      // Without a caller's record, a local probe takes the read.
      CRecord& target = record ? *record : static_cast<CRecord&>(probe);
      if (Read(static_cast<uint32_t>(dnr), target)) {
        const auto* numbered = dynamic_cast<const CNumberedRecord*>(&target);
        if (numbered && numbered->Nummer == value && target.Belegt == 1) return true;
        UpdateIndex(target);
      }
      break;
    }
  }
  CNumberedRecord scan;
  scan.Clear();
  bool found = false;
  uint32_t foundDnr = 0;
  while (Iterate(scan, false)) {
    // byExtern compares Extern instead of Nummer, always by a full scan.
    if ((byExtern ? scan.Extern : scan.Nummer) == value) {
      found = true;
      foundDnr = scan.Dnr;
      StopIteration();
    }
  }
  // The match is read again by its place into the caller's record, which may carry more fields
  // than the 9 bytes the scan loads.
  if (found && record) Read(foundDnr, *record);
  return found;
}

bool CRecordFile::UpdateIndex(const CRecord& record) {
  if (!indexEnabled_) return true;
  // A free record's entry is 0.
  return SetIndexEntry(record.Dnr, record.Belegt == 1 ? record.GetIndexNummer() : 0);
}

bool CRecordFile::AddIndexEntry(uint32_t dnr, int32_t entry) {
  // An entry is added only at the exact end of the index, for dnr equal to its size and not above
  // kMaxIndexedDnr; any other dnr is ignored and still reports success.
  if (dnr > kMaxIndexedDnr || dnr != index_.size()) return true;
  try {
    index_.push_back(entry);
  } catch (const std::bad_alloc&) {
    // On allocation failure the whole index is dropped.
    index_.clear();
    return false;
  }
  return true;
}

// Reads through a separate read-only descriptor, independent of openCount_, taking shared locks
// chunk by chunk. visit gets each parsed record together with its raw stored bytes. A file that
// cannot be opened sets missing only for ENOENT.
bool CRecordFile::Inspect(CRecord& scratch, const std::function<void(const CRecord&, const uint8_t*)>& visit,
                          Inspection& result) {
  result = Inspection{};
  if (recordSize_ == 0) return false;
  const std::string path = GetFilePath();
  const settings::OpenedFile opened = settings::OpenRegularFile(path, O_RDONLY);
  if (opened.status != settings::OpenStatus::kOpened) {
    result.missing = opened.error == ENOENT;
    result.cause =
        opened.status == settings::OpenStatus::kNotRegular ? kAccessDenied : ErrorCauseFromErrno(opened.error);
    return false;
  }
  const int fd = opened.fd;
  result.length = opened.size;
  // Counts a short last record like GetCount: 110 bytes at 53 per record give 3.
  const uint64_t count = (result.length + recordSize_ - 1) / recordSize_;
  const uint64_t perChunk = kChunkBytes / recordSize_;
  std::vector<uint8_t> block;
  CRecordBuffer buffer(recordSize_, CRecordBuffer::Direction::kLoad);
  bool ok = buffer.IsAllocated();
  for (uint64_t first = 0; ok && first < count; first += perChunk) {
    const uint64_t records = std::min(perChunk, count - first);
    const uint64_t offset = first * recordSize_;
    const size_t bytes = static_cast<size_t>(records * recordSize_);
    // The zero fill lets a short last record read as zeros past the end of the file, because
    // ReadAt stops there without error.
    block.assign(bytes, 0);
    // A shared lock: the descriptor is read-only, and readers need not exclude each other here.
    const bool locked = RetryLock(
        [&](int& error) { return store::range_io::TryLock(fd, offset, bytes, true, true, error); }, lockTimeoutMs_);
    if (!locked) {
      result.cause = kLockViolation;
      ok = false;
      break;
    }
    int readError = 0;
    if (!store::range_io::ReadAt(fd, offset, block.data(), bytes, readError)) {
      result.cause = ErrorCauseFromErrno(readError);
      ok = false;
    }
    int unlockError = 0;
    store::range_io::TryLock(fd, offset, bytes, false, true, unlockError);
    // After a read error, ok is false, so the chunk is not visited and the loop ends.
    for (uint64_t i = 0; ok && i < records; ++i) {
      // ResetZeroed points the buffer back at its own block before each record is copied in.
      buffer.ResetZeroed(CRecordBuffer::Direction::kLoad);
      std::memcpy(buffer.Data(), block.data() + i * recordSize_, recordSize_);
      scratch.Dnr = static_cast<uint32_t>(first + i);
      scratch.Exchange(buffer);
      visit(scratch, block.data() + i * recordSize_);
    }
  }
  settings::file_io::Close(fd);
  return ok;
}
