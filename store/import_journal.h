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

struct ImportJournal {
  uint32_t recordSize = 0;
  uint64_t length = 0;
  struct Place {
    uint32_t dnr = 0;
    std::string bytes;  // recordSize bytes
  };
  std::vector<Place> places;
};

// The marker's path for a data file.
std::string ImportJournalPath(const std::string& dataPath);

// Written completely (temporary file, flushed to disk, renamed) or not at all; errno's value in
// `error` on failure.
bool WriteImportJournal(const std::string& path, const ImportJournal& journal, int& error);

enum class JournalState { kNone, kFound, kDamaged };
JournalState ReadImportJournal(const std::string& path, ImportJournal& journal);

// Removes the marker and flushes the folder, so that the removal itself is on disk.
bool RemoveImportJournal(const std::string& path, int& error);

}  // namespace store
