#include "store/merged_numbers.h"

#include <fstream>

#include "settings/folders.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace store {

using namespace text::literals;

std::string MergedNumbersPath() { return GetDataFilePath("zusammengefuehrt.txt"); }

bool RecordMerges(const std::vector<std::pair<int32_t, int32_t>>& merges, std::string& message) {
  if (merges.empty()) return true;
  std::string lines;
  for (const auto& [merged, kept] : merges) lines += std::to_string(merged) + ";" + std::to_string(kept) + "\n";
  // One write of whole lines at the end: a reading sees each merge whole or not at all.
  std::ofstream file(MergedNumbersPath(), std::ios::binary | std::ios::app);
  file.write(lines.data(), static_cast<std::streamsize>(lines.size()));
  file.flush();
  if (file) return true;
  message = std::string("Die zusammengeführten Nummern konnten nicht in "_cp) +
            text::FromUtf8Lossy(MergedNumbersPath()) +
            std::string(" geschrieben werden; das Journal nennt für sie weiter die gelöschten Nummern."_cp);
  return false;
}

MergedNumbers MergedNumbers::Load() {
  MergedNumbers numbers;
  std::ifstream file(MergedNumbersPath(), std::ios::binary);
  std::string line;
  while (std::getline(file, line)) {
    const size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) continue;
    const int32_t merged = static_cast<int32_t>(std::atol(line.c_str()));
    const int32_t kept = static_cast<int32_t>(std::atol(line.c_str() + semicolon + 1));
    if (merged > 0 && kept > 0 && merged != kept) numbers.into_[merged] = kept;
  }
  return numbers;
}

int32_t MergedNumbers::Resolve(int32_t nummer) const {
  // A kept address may itself have been merged later; a loop (a file edited by hand) ends.
  for (size_t steps = 0; steps < into_.size(); ++steps) {
    const auto it = into_.find(nummer);
    if (it == into_.end()) break;
    nummer = it->second;
  }
  return nummer;
}

}  // namespace store
