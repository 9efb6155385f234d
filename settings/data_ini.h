#pragma once
// Access to the settings file "daten/data.ini", section "GLOBAL". Short-lived: create one per
// operation; every read goes to the file, so a value written anywhere is seen by the next read.
// The keys, their types and defaults are the table of settings_keys.h.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_changes.h"
#include "settings/settings_keys.h"

class CDataIni {
 public:
  static constexpr size_t kMaxValueLength = 8095;

  CDataIni();
  virtual ~CDataIni() = default;

  virtual std::string GetFilePath() const;
  // The stored value, cut to kMaxValueLength; `def` when the file, section or key is missing.
  virtual std::string GetString(std::string_view key, std::string_view def) const;
  // Sets every key of `changes` in one write of the file: all of them or, on failure, none.
  // Creates file and section as needed; other lines stay byte for byte.
  virtual settings::WriteResult Write(const settings::Changes& changes);

  // One key; true when the file was written.
  bool WriteString(std::string_view key, std::string_view value);
  // An empty or missing value gives `def`, any other text its Atoi.
  int32_t GetInt(std::string_view key, int32_t def) const;
  bool WriteInt(std::string_view key, int32_t value);

  std::string Get(const settings::TextKey& key) const { return GetString(key.name, key.def); }
  int32_t Get(const settings::IntKey& key) const { return GetInt(key.name, key.def); }

  std::string GetName() const { return Get(settings::keys::kName); }
  std::string GetName2() const { return Get(settings::keys::kName2); }
  std::string GetStrasse() const { return Get(settings::keys::kStrasse); }
  std::string GetStadt() const { return Get(settings::keys::kStadt); }
  std::string GetLand() const { return Get(settings::keys::kLand); }
  std::string GetBank() const { return Get(settings::keys::kBank); }
  std::string GetBlz() const { return Get(settings::keys::kBlz); }
  std::string GetKto() const { return Get(settings::keys::kKto); }
  std::string GetInhaber() const { return Get(settings::keys::kInhaber); }
  std::string GetIban() const { return Get(settings::keys::kIban); }
  std::string GetBic() const { return Get(settings::keys::kBic); }

 protected:
  // The value of `key` in the file text `content`, as GetString gives it.
  std::string ValueIn(std::string_view content, std::string_view key, std::string_view def) const;

 private:
  std::string fileName_;
  std::string section_;
};
