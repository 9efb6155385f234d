#include "form/money_fee.h"

#include <cstdint>

FeeSetting FeeFromText(std::string_view stored) {
  FeeSetting setting;
  setting.stored = std::string(stored);
  setting.fee = settings_keys::kGebuehrDefault;
  size_t begin = 0;
  size_t end = stored.size();
  while (begin < end && (stored[begin] == ' ' || stored[begin] == '\t')) ++begin;
  while (end > begin && (stored[end - 1] == ' ' || stored[end - 1] == '\t')) --end;
  if (begin == end) return setting;

  int64_t value = 0;
  for (size_t i = begin; i < end; ++i) {
    const char c = stored[i];
    if (c < '0' || c > '9' || value > kMaxFormAmount) {
      setting.valid = false;
      return setting;
    }
    value = value * 10 + (c - '0');
  }
  if (!IsValidFee(value > kMaxFormAmount ? -1 : static_cast<Cents>(value))) {
    setting.valid = false;
    return setting;
  }
  setting.fee = static_cast<Cents>(value);
  return setting;
}

FeeSetting ReadFee(const CDataIni& ini) { return FeeFromText(ini.GetString(settings_keys::kGebuehr, "")); }
