#pragma once
// Settings read from one reading of the file: the first access reads "data.ini" whole, every key
// is then answered from that text. For one recomposition (one read instead of one per key), and
// for a run that composes thousands of forms from settings that do not change meanwhile. A new
// object sees what another copy of the program wrote since.

#include <optional>
#include <string>
#include <string_view>

#include "settings/data_ini.h"

class CachedDataIni : public CDataIni {
 public:
  std::string GetString(std::string_view key, std::string_view def) const override;
  // Writes through; the next access reads the file again.
  settings::WriteResult Write(const settings::Changes& changes) override;

 private:
  mutable std::optional<std::string> content_;
};
