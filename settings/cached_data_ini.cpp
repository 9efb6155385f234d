#include "settings/cached_data_ini.h"

std::string CachedDataIni::GetString(std::string_view key, std::string_view def) const {
  std::string id(key);
  id += '\0';
  id += def;
  auto it = values_.find(id);
  if (it == values_.end()) it = values_.emplace(std::move(id), CDataIni::GetString(key, def)).first;
  return it->second;
}

bool CachedDataIni::WriteString(std::string_view key, std::string_view value) {
  values_.clear();
  return CDataIni::WriteString(key, value);
}
