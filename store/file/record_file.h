#pragma once
// A data file of fixed-size records without header, shared for reading and writing by every
// running copy of the program. Each record transfer holds an exclusive byte-range lock on the
// record's bytes (open-file-description locks, so two opens in one process exclude each other
// too, and closing another descriptor of the file releases nothing).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "store/file/import_journal.h"
#include "store/file/numbering.h"
#include "store/file/record.h"

#include "store/file/file_error.h"

// Shows FileErrorText through the store's message output.
void ShowFileError(const std::string& path, int cause);

class CRecordFile {
 public:
  static constexpr uint32_t kChunkBytes = 262144;
  static constexpr uint32_t kMaxIndexedDnr = 99999;
  static constexpr unsigned kLockTimeoutMs = 5000;  // the default; see SetLockTimeout
  static constexpr unsigned kLockRetryMs = 500;

  CRecordFile() = default;
  virtual ~CRecordFile();
  CRecordFile(const CRecordFile&) = delete;
  CRecordFile& operator=(const CRecordFile&) = delete;

  // Locks the byte range exclusively, trying every 500 ms until the lock time-out (5 s unless
  // set otherwise). A time-out is not shown; LastFailure tells it.
  virtual bool LockRecords(uint64_t offset, uint64_t count);
  virtual bool UnlockRecords(uint64_t offset, uint64_t count);
  virtual bool ReadNext(CRecord& record, bool includeFree);
  // Chooses the place and numbers of a new record; returns the Extern.
  virtual int32_t AssignNumbers(int32_t& nummer, int32_t& externNr, uint32_t& dnr);
  // The first occupied record with that Nummer (or Extern); record may be null.
  virtual bool Find(int32_t value, bool byExtern, CRecord* record);
  virtual bool UpdateIndex(const CRecord& record);
  virtual void Setup(CRecord& prototype, size_t bufferSize, const std::string& fileName, bool keepNumbers,
                     bool appendOnly);
  virtual bool CheckControlSize(uint32_t size);
  virtual bool Open();
  virtual bool IsOpen() const { return openCount_ > 0; }
  virtual void Close();
  // In read-only mode the repair of a record out of range stays in memory.
  virtual bool Read(uint32_t dnr, CRecord& record);
  virtual bool Write(CRecord& record);
  virtual bool Append(CRecord& record);
  virtual bool FindByNummer(int32_t nummer, CRecord* record) { return Find(nummer, false, record); }
  // Writes an occupied record at its place (Write), or stores a free one as a new record (Append).
  bool Save(CRecord& record) { return record.Belegt == 1 ? Write(record) : Append(record); }
  // Frees the occupied record holding exactly that Nummer.
  bool DeleteByNummer(int32_t nummer);
  virtual uint32_t GetCount();
  virtual bool Iterate(CRecord& record, bool includeFree);

  // Decides on a chunk's stored bytes which records an iteration must load into objects.
  class Selector {
   public:
    virtual ~Selector() = default;
    // load (count flags, all zero on entry): set for each record to load. A record left out must be
    // one that needs no repair and that the caller does not want; index gets its index entry.
    virtual void Select(const uint8_t* records, uint32_t count, uint32_t recordSize, uint8_t* load, int32_t* index) = 0;
  };
  // Iterate that loads and returns only the records the selector marks. Everything else an
  // iteration does (index, repair, progress) happens for every record all the same.
  bool IterateSelected(CRecord& record, bool includeFree, Selector& selector);
  virtual void StopIteration() { stopRequested_ = true; }
  virtual std::string GetFilePath() const;

  // Stores all records as new ones with the result of one Append per record, in one pass over
  // the file and under one append lock, all or nothing: the rows are written while a marker of
  // the import (import_journal.h) sits beside the file, and removing it commits them. A failure
  // puts the file back as it was; an import that died halfway is undone by the next append
  // (or by RollBackUnfinishedImport) before it writes anything.
  struct AppendAllResult {
    size_t written = 0;         // records stored: all of them, or 0
    bool lockTimedOut = false;  // another program held the file for longer than the retries
    int cause = kNoErrorInfo;   // a file failure (already shown through the message output)
    bool sourceFailed = false;  // the source could not give its records (it says why)
    bool gone = false;          // a record to replace no longer held its Nummer
  };
  AppendAllResult AppendAll(const std::vector<CRecord*>& records);

  // The records of an import, handed out a part at a time so that an import of any size is
  // written in flat memory.
  class RecordSource {
   public:
    virtual ~RecordSource() = default;
    // How many records the source gives in all.
    virtual size_t Count() const = 0;
    // The next records (at most max; fewer only at the end, none after it), valid until the next
    // call. False when the source cannot give them.
    virtual bool Next(size_t max, std::vector<CRecord*>& records) = 0;
    // The places of stored records that records of the source replace (each once, known before
    // the first Next); the rest of Count() are new records.
    virtual const std::vector<uint32_t>& Replaced() const { return none_; }
    // Whether record i of the last part replaces the stored record at its Dnr (which must then
    // still hold its Nummer) instead of being a new one.
    virtual bool Replaces(size_t) const { return false; }

   private:
    std::vector<uint32_t> none_;
  };
  // AppendAll for the records of a source: the same numbers, the same all or nothing.
  AppendAllResult AppendAll(RecordSource& source);
  // The records an import hands on at a time.
  static constexpr size_t kImportPartRecords = 4096;

  // Undoes an import that died halfway, under the append lock. `found` tells whether there was
  // one; false when the marker cannot be read or the undo failed (`cause`). With removeForeign a
  // marker that is no journal of this file (damaged, or another file in its place) is removed:
  // there is nothing it could undo.
  struct Rollback {
    bool found = false;
    bool foreign = false;  // the marker was no journal of this file
    size_t restoredPlaces = 0;
    uint64_t oldLength = 0;
    uint64_t cutBytes = 0;
    bool lockTimedOut = false;
    int cause = kNoErrorInfo;
  };
  bool RollBackUnfinishedImport(Rollback& result, bool removeForeign = false);
  // The lock held across choosing a new record's place and writing it, and by an import for
  // all of its rows; with the file open.
  bool LockAppend() { return LockRecords(kAppendLockOffset, 1); }
  bool UnlockAppend() { return UnlockRecords(kAppendLockOffset, 1); }
  // Whether the marker of an import sits beside the file (running, or died halfway).
  bool HasImportMarker() const;

  // Frees the record at dnr only if it is still occupied and holds that Nummer, checked and
  // changed under the record's lock. kGone: it no longer does (freed or reused meanwhile).
  enum class HeldResult { kDone, kGone, kFailed };
  HeldResult FreeIfNummer(uint32_t dnr, int32_t nummer);
  // Writes the record at its Dnr only if the stored record there is still occupied and holds
  // that Nummer, checked and written under the record's lock: an update never overwrites an
  // address that took the place meanwhile.
  HeldResult WriteIfNummer(CRecord& record, int32_t nummer);
  // Occupies the free record at its Dnr again with these bytes, only if that place is still free
  // and still holds that Nummer (a deleted address no other one has taken the place of).
  HeldResult RestoreIfFree(CRecord& record, int32_t nummer);

  // Why the last Append, Write, WriteIfNummer or AppendAll did not store anything. A file error
  // has been shown through the message output as well.
  enum class Failure { kNone, kLockTimedOut, kImportRunning, kFileError };
  Failure LastFailure() const { return lastFailure_; }

  // How long a lock is tried before giving up; tests set it short.
  void SetLockTimeout(unsigned milliseconds) { lockTimeoutMs_ = milliseconds; }
  unsigned GetLockTimeout() const { return lockTimeoutMs_; }

  // Open reads only: nothing is created, repaired on disk or written, and Write, Append and
  // AppendAll fail. For tools that must not change the file by looking at it.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsReadOnly() const { return readOnly_; }

  // Reads every record as stored, without creating, repairing or indexing anything: for checks.
  // Calls visit for each record in file order. Returns false (with errno's cause in `cause`) when
  // the file cannot be opened or a chunk cannot be locked or read; a missing file sets `missing`.
  struct Inspection {
    bool missing = false;
    uint64_t length = 0;
    int cause = kNoErrorInfo;
  };
  // visit gets the record as loaded and its stored bytes (GetRecordSize of them).
  bool Inspect(CRecord& scratch, const std::function<void(const CRecord&, const uint8_t*)>& visit, Inspection& result);

  // Whether the last iteration ended early because a chunk could not be locked or read.
  bool LastIterationFailed() const { return iterationFailed_; }

  void SetControlSize(uint32_t size) { controlSize_ = size; }
  uint32_t GetControlSize() const { return controlSize_; }
  uint32_t GetRecordSize() const { return recordSize_; }
  void EnableIndex(bool enable) { indexEnabled_ = enable; }
  const std::vector<int32_t>& GetIndex() const { return index_; }
  const std::string& GetFileName() const { return fileName_; }

 private:
  using Placement = store::NumberingRule::Placement;
  // Places and numbers for new records by the numbering rule, in as many passes over the file as
  // it needs. False when a pass could not read the file (LastIterationFailed).
  bool ChoosePlaces(const std::vector<CRecord*>& records, std::vector<Placement>& placements);
  // One pass of the rule over the file; false when the file could not be read to the end.
  bool NumberingPass(store::NumberingRule& rule);
  // A byte range beyond any record, held across choosing a new record's place and writing it,
  // so that two copies appending at once never pick the same place or number.
  static constexpr uint64_t kAppendLockOffset = uint64_t{1} << 62;

  bool TryLock(uint64_t offset, uint64_t count, bool lock, int& error);
  bool ReadAt(uint64_t offset, uint8_t* data, size_t size, int& error, size_t* got = nullptr);
  bool WriteAt(uint64_t offset, const uint8_t* data, size_t size, int& error);
  void EndIteration();
  bool ReadChunk();
  bool SetIndexEntry(uint32_t dnr, int32_t entry) {
    // Inline: a search sets the entry of every record of the file.
    if (dnr < index_.size()) {
      index_[dnr] = entry;
      return true;
    }
    return AddIndexEntry(dnr, entry);
  }
  bool AddIndexEntry(uint32_t dnr, int32_t entry);
  bool PlaceNew(CRecord& record, const Placement& placement);
  // PlaceNew for records whose places follow one another: written at once under one lock.
  bool PlaceRun(CRecord* const* records, const Placement* placements, size_t count);
  // Writes the record's exchanged bytes at offset (repairing it first when asked); the record's
  // lock is held by the caller.
  bool WriteLocked(CRecord& record, uint64_t offset, bool repair);
  // Under the record's lock: change runs only while the stored record is occupied (or, with
  // occupied false, free) and holds nummer.
  HeldResult ChangeIfNummer(uint32_t dnr, int32_t nummer,
                            const std::function<bool(const CNumberedRecord&, uint64_t offset)>& change,
                            bool occupied = true);
  Failure LockFailure() const;
  // Under the append lock, with the file open.
  bool RollBackLocked(Rollback& result, bool removeForeign = false);
  // Puts the saved bytes back and cuts the file to oldLength; `cause` of the last failure.
  bool UndoPlacements(uint64_t oldLength, const std::vector<store::ImportJournal::Place>& places, int& cause);
  uint64_t FileLength();
  // Under a record's lock, before another change of it: true (kImportRunning) while the marker of
  // an import that this object is not writing sits beside the file and its undo would put old
  // bytes back at that place, over the change.
  bool ImportMayUndo(uint32_t dnr);

  std::string fileName_;
  int openCount_ = 0;
  int fd_ = -1;
  uint32_t recordSize_ = 0;
  uint32_t controlSize_ = 0;
  bool keepNumbers_ = false;
  bool appendOnly_ = false;
  bool indexEnabled_ = false;
  bool readOnly_ = false;
  bool ownImport_ = false;       // AppendAll is writing the rows of its marker
  bool lastLockFailed_ = false;  // the last LockRecords gave up
  Failure lastFailure_ = Failure::kNone;
  unsigned lockTimeoutMs_ = kLockTimeoutMs;
  std::vector<int32_t> index_;

  std::vector<uint8_t> readAhead_;
  std::unique_ptr<CRecordBuffer> loadBuffer_;  // one record, reused by every step of an iteration
  uint32_t chunkFirst_ = 0;
  uint32_t chunkSize_ = 0;  // records; 0 = no iteration in progress
  uint32_t nextDnr_ = 0;
  uint32_t total_ = 0;
  bool stopRequested_ = false;
  bool progressShown_ = false;
  bool iterationFailed_ = false;
  Selector* selector_ = nullptr;  // set only during IterateSelected
  std::vector<uint8_t> selected_;
  std::vector<int32_t> selectedIndex_;
};
