#include "settings/folders.h"

#include <unistd.h>

#include <optional>
#include <vector>

namespace {

std::optional<std::string>& Remembered() {
  static std::optional<std::string> folder;
  return folder;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return std::string(buffer.data());
}

}  // namespace

namespace settings {

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
  return folder;
}

void SetProgramFolder(std::string folder) { Remembered() = WithTrailingSeparator(std::move(folder)); }

}  // namespace settings

const std::string& GetProgramFolder() {
  auto& folder = Remembered();
  if (!folder) folder = settings::WithTrailingSeparator(CurrentDirectory());
  return *folder;
}

std::string GetDataFilePath(std::string_view fileName) {
  return GetProgramFolder() + "daten/" + std::string(fileName);
}

std::string GetProgramFilePath(std::string_view fileName) { return GetProgramFolder() + std::string(fileName); }
