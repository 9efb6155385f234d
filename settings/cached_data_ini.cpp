/*
 * Keeps the text of data.ini in content_ after the first GetString, and drops it on every Write so
 * that the next read loads the file again.
 */
#include "settings/cached_data_ini.h"

#include "settings/profile_file.h"

std::string CachedDataIni::GetString(std::string_view key, std::string_view def) const {
  if (!content_) {
    content_.emplace();
    settings::ReadWholeFile(GetFilePath(), *content_);
  }
  return ValueIn(*content_, key, def);
}

settings::WriteResult CachedDataIni::Write(const settings::Changes& changes) {
  content_.reset();
  return CDataIni::Write(changes);
}
