#pragma once
// Access to the settings file "daten/data.ini", section "GLOBAL". Short-lived: create one per
// operation; every read goes to the file, so a value written anywhere is seen by the next read.

#include <cstdint>
#include <string>
#include <string_view>

class CDataIni {
 public:
  static constexpr size_t kMaxValueLength = 8095;

  CDataIni();
  virtual ~CDataIni() = default;

  virtual std::string GetFilePath() const;
  // The stored value, cut to kMaxValueLength; `def` when the file, section or key is missing.
  virtual std::string GetString(std::string_view key, std::string_view def) const;
  // Creates file, section and key as needed; other lines stay byte for byte. Returns whether the
  // file was written (the program itself ignores the result).
  virtual bool WriteString(std::string_view key, std::string_view value);

  // An empty or missing value gives `def`, any other text its Atoi.
  int32_t GetInt(std::string_view key, int32_t def) const;
  bool WriteInt(std::string_view key, int32_t value);

  std::string GetName() const { return GetString("Name", ""); }
  std::string GetName2() const { return GetString("Name2", ""); }
  std::string GetStrasse() const { return GetString("Strasse", ""); }
  std::string GetStadt() const { return GetString("Stadt", ""); }
  std::string GetLand() const { return GetString("Land", "Deutschland"); }
  std::string GetBank() const { return GetString("Bank", ""); }
  std::string GetBlz() const { return GetString("Blz", ""); }
  std::string GetKto() const { return GetString("Kto", ""); }
  std::string GetInhaber() const { return GetString("Inhaber", ""); }
  std::string GetIban() const { return GetString("Iban", ""); }
  std::string GetBic() const { return GetString("Bic", ""); }

 private:
  std::string fileName_;
  std::string section_;
};

// Integer keys with their defaults.
namespace settings_keys {
inline constexpr const char* kJustifyX = "JUSTIFY_X";  // mm, default 0
inline constexpr const char* kJustifyY = "JUSTIFY_Y";  // mm, default 0
inline constexpr const char* kGebuehr = "Gebuehr";     // cents, default 200
inline constexpr const char* kLastNummer = "LastNummer";  // default 1
inline constexpr int32_t kJustifyDefault = 0;
inline constexpr int32_t kGebuehrDefault = 200;
inline constexpr int32_t kLastNummerDefault = 1;
}  // namespace settings_keys
