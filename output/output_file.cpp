#include "output/output_file.h"

#include <filesystem>
#include <system_error>

namespace output {

std::string TempPathFor(const std::string& out) { return out + ".tmp-borvenda"; }

bool PublishOutput(const std::string& temp, const std::string& out) {
  std::error_code ec;
  std::filesystem::rename(temp, out, ec);
  if (ec) DiscardOutput(temp);
  return !ec;
}

void DiscardOutput(const std::string& temp) {
  std::error_code ec;
  std::filesystem::remove(temp, ec);
}

bool ParseBoundedNumber(const std::string& s, int low, int high, int& out) {
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace output
