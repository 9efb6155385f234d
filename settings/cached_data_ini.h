#pragma once
// Settings read once per key and then kept: for a run that composes thousands of forms from
// settings that do not change meanwhile. Each value is the one CDataIni reads at its first use.

#include <map>
#include <string>
#include <string_view>

#include "settings/data_ini.h"

class CachedDataIni : public CDataIni {
 public:
  std::string GetString(std::string_view key, std::string_view def) const override;
  // Writes through and forgets what was kept.
  bool WriteString(std::string_view key, std::string_view value) override;

 private:
  mutable std::map<std::string, std::string, std::less<>> values_;  // key + '\0' + default
};
