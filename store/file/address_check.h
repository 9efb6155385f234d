#pragma once
// The address tool's check of "formadr.dat": everything that is out of order in the stored
// records, and the records as a repair would write them.

#include <cstdint>
#include <string>
#include <vector>

#include "store/file/address_record.h"
#include "store/file/record_file.h"

namespace store {

struct AddressFileCheck {
  bool missing = false;  // no address file at all
  bool read = false;     // the whole file could be read
  int cause = 0;         // ErrorCause when it could not
  uint64_t length = 0;
  uint64_t records = 0;
  uint64_t occupied = 0;
  uint32_t shortLastBytes = 0;  // bytes of a last record shorter than the record size, else 0
  bool importMarker = false;    // an import is running or died halfway
  bool foreignMarker = false;   // the marker is no import journal of this file
  // One line per fault (code page 1252), by kind.
  std::vector<std::string> outOfRange, badDates, unterminated, duplicates;
  // The records a repair writes, as they will be stored, with one line each saying what changes.
  std::vector<CAddressRecord> repaired;
  std::vector<std::string> repairs;

  bool Sound() const {
    return outOfRange.empty() && badDates.empty() && unterminated.empty() && duplicates.empty() &&
           shortLastBytes == 0 && !importMarker;
  }
};

// Reads the file without changing it.
AddressFileCheck CheckAddressFile(CRecordFile& file);

}  // namespace store
