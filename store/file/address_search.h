#pragma once
// The search of the address file: which addresses hold a term, found in the stored bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "store/file/address_file.h"
#include "store/file/address_record.h"
#include "store/file/record_file.h"

// The addresses that contain a term, in file order: the same records and the same side effects
// (index, repairs, progress) as Iterate + Matches, but a record is only loaded into an object
// when its stored bytes hold the term or it needs repair, which makes a search over a large
// file little more than one read of it.
class CAddressSearch : private CRecordFile::Selector {
 public:
  // The term as the user typed it; compared as Matches compares.
  explicit CAddressSearch(std::string term, CRecordFile& file = GetAddressFile());
  // The next hit; false at the end, when stopped or when the file could not be read
  // (the file's LastIterationFailed tells).
  bool Next(CAddressRecord& record);
  void Stop() { file_.StopIteration(); }

 private:
  void Select(const uint8_t* records, uint32_t count, uint32_t recordSize, uint8_t* load, int32_t* index) override;
  void MarkHits(const uint8_t* records, uint32_t count, uint8_t* load) const;
  bool HitAt(const uint8_t* records, size_t position) const;
  // Whether Select's scan already found the term in this loaded record of its chunk.
  bool FoundByScan(const CAddressRecord& record);

  std::string term_;
  store::Address candidate_;  // the record the scan selected, as the comparison takes it
  CRecordFile& file_;
  bool loadAll_ = false;   // empty term: every occupied address is a hit
  bool loadNone_ = false;  // a term no text can contain
  uint8_t firstMask_ = 0, firstValue_ = 0, lastMask_ = 0, lastValue_ = 0;
  std::vector<uint8_t> verified_;  // per record of the chunk last selected: a hit found by the scan
  uint32_t firstLoaded_ = 0;       // the first record of that chunk to be loaded
  uint32_t chunkFirst_ = 0;        // the chunk's first record number, known from its first loaded record
  bool chunkFirstKnown_ = false;
};
