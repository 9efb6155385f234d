/*
 * Remembers one program folder per run, set by SetProgramFolder or taken from the current
 * directory on the first request, and always ending in a separator, so the path builders below
 * only append names.
 */
#include "settings/folders.h"

#include <optional>

#include "settings/file_io.h"

namespace {

std::optional<std::string>& Remembered() {
  static std::optional<std::string> folder;
  return folder;
}

}  // namespace

namespace settings {

std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += file_io::PathSeparator();
  return folder;
}

void SetProgramFolder(std::string folder) { Remembered() = WithTrailingSeparator(std::move(folder)); }

}  // namespace settings

const std::string& GetProgramFolder() {
  auto& folder = Remembered();
  // Only a first call with no earlier SetProgramFolder reads the current directory; every later
  // call returns the remembered text.
  if (!folder) folder = settings::WithTrailingSeparator(settings::file_io::CurrentFolder());
  return *folder;
}

std::string GetDataFilePath(std::string_view fileName) {
  return GetProgramFolder() + "daten" + settings::file_io::PathSeparator() + std::string(fileName);
}

std::string GetProgramFilePath(std::string_view fileName) { return GetProgramFolder() + std::string(fileName); }
