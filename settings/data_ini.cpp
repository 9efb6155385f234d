#include "settings/data_ini.h"

#include <unistd.h>

#include <string>

#include "settings/folders.h"
#include "settings/profile_file.h"
#include "text/cconv.h"

CDataIni::CDataIni() : fileName_("data.ini"), section_("GLOBAL") {}

std::string CDataIni::GetFilePath() const { return GetDataFilePath(fileName_); }

std::string CDataIni::GetString(std::string_view key, std::string_view def) const {
  std::string content;
  settings::ReadWholeFile(GetFilePath(), content);
  std::string value = settings::FindProfileValue(content, section_, key).value_or(std::string(def));
  if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
  return value;
}

bool CDataIni::WriteString(std::string_view key, std::string_view value) {
  const std::string path = GetFilePath();
  std::string content;
  // A file that exists but cannot be read is left alone rather than replaced by one key.
  if (!settings::ReadWholeFile(path, content) && ::access(path.c_str(), F_OK) == 0) return false;
  return settings::WriteWholeFileAtomic(path, settings::SetProfileValue(content, section_, key, value));
}

int32_t CDataIni::GetInt(std::string_view key, int32_t def) const {
  const std::string value = GetString(key, "");
  return value.empty() ? def : text::Atoi(value);
}

bool CDataIni::WriteInt(std::string_view key, int32_t value) { return WriteString(key, std::to_string(value)); }
