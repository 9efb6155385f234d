#pragma once
// Addresses merged into one that is kept: the journal's rows name the Nummer an address had when
// it was printed, and are never rewritten; reading them turns a merged Nummer into the kept one.
// Kept beside the journal file as "daten/zusammengefuehrt.txt", one line "merged;kept" per merge,
// only ever appended to; for the journal of the address file.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace store {

std::string MergedNumbersPath();

// Appends the merges (merged Nummer, kept Nummer). False with the German reason when the file
// cannot be written; nothing half is left then that a reading would misread.
bool RecordMerges(const std::vector<std::pair<int32_t, int32_t>>& merges, std::string& message);

class MergedNumbers {
 public:
  // Reads the file; a missing file means no merges, a line that is no merge is passed over.
  static MergedNumbers Load();
  // The Nummer the address now lives under (the kept one, after merges into merged ones too).
  int32_t Resolve(int32_t nummer) const;
  bool Empty() const { return into_.empty(); }

 private:
  std::unordered_map<int32_t, int32_t> into_;
};

}  // namespace store
