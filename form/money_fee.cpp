/*
 * Parses the stored fee text into a FeeSetting and decides how much of the fee a form kind
 * carries. AmountFits applies FeeOnForm before the shared box check.
 */
#include "form/money_fee.h"

#include <cstdint>

#include "text/char_class.h"

FeeSetting FeeFromText(std::string_view stored) {
  FeeSetting setting;
  setting.stored = std::string(stored);
  setting.fee = settings::keys::kGebuehr.def;
  const std::string_view digits = text::TrimBlanks(stored);
  if (digits.empty()) return setting;

  int64_t value = 0;
  for (const char c : digits) {
    // Stopping once the value passes the limit keeps it below ten million, so no digit count can
    // overflow. For example, "12a" is refused at the a.
    if (!text::IsDigit(c) || value > kMaxFormAmount) {
      setting.valid = false;
      return setting;
    }
    value = value * 10 + (c - '0');
  }
  // -1 marks an out-of-range value for IsValidFee: "1000000" exceeds 999999 and is refused.
  if (!IsValidFee(value > kMaxFormAmount ? -1 : static_cast<Cents>(value))) {
    setting.valid = false;
    return setting;
  }
  setting.fee = static_cast<Cents>(value);
  return setting;
}

FeeSetting ReadFee(const CDataIni& ini) { return FeeFromText(ini.GetString(settings::keys::kGebuehr.name, "")); }

Cents FeeOnForm(FormKind kind, Cents fee) { return PrintsFee(kind) ? fee : 0; }

bool AmountFits(FormKind kind, Cents amount, Cents fee) { return FitsFormAmount(amount, FeeOnForm(kind, fee)); }
