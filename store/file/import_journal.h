#pragma once
// The marker of an import in progress, kept beside the data file while the import's rows are
// written: the file's length before the import and the stored bytes of every free place the
// import reuses. Its removal commits the import; finding it under the append lock means an
// import died halfway, and putting its bytes back and cutting the file to its old length undoes
// every row of that import.
//
// Format (little-endian): "BVIMPJ01", record size (u32), old length (u64), place count (u32),
// then per place its Dnr (u32) and the record's bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace store {

// The marker's path for a data file.
std::string ImportJournalPath(const std::string& dataPath);

class ImportJournal {
 public:
  struct Place {
    uint32_t dnr = 0;
    std::string bytes;  // record size bytes
  };
  enum class State { kNone, kFound, kDamaged };

  // The journal of the data file at dataPath; nothing is read or written yet.
  explicit ImportJournal(const std::string& dataPath) : path_(ImportJournalPath(dataPath)) {}

  const std::string& Path() const { return path_; }
  // Whether a marker sits beside the file: an import is running or died halfway.
  bool Exists() const;

  // Puts the marker on disk before the first row is written: written completely (temporary file,
  // flushed, renamed, folder flushed) or not at all; errno's value in `error` on failure.
  bool Begin(uint32_t recordSize, uint64_t length, std::vector<Place> places, int& error);
  // Removes the marker and flushes the folder, so that the removal itself is on disk: this
  // commits an import, or ends the undoing of one.
  bool Remove(int& error);

  // Whether undoing the marker would write over the record at that place: one of its places, or
  // behind the file's old length. True as well when the marker cannot be read (to be safe);
  // false when there is none. Reads only the numbers of the places, not their bytes.
  bool Covers(uint32_t dnr) const;

  // Reads the marker an import left behind; kNone also removes a marker that was still being
  // written when its import died (no row was written after it).
  State Load();
  // The same without removing anything: for a check that changes nothing.
  State Read();
  uint32_t RecordSize() const { return recordSize_; }
  uint64_t Length() const { return length_; }
  std::vector<Place>& Places() { return places_; }

 private:
  std::string path_;
  uint32_t recordSize_ = 0;
  uint64_t length_ = 0;
  std::vector<Place> places_;
};

}  // namespace store
