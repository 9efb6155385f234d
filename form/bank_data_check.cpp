#include "form/bank_data_check.h"

#include "form/bank_check.h"
#include "form/layout.h"
#include "settings/data_ini.h"
#include "text/cp1252.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// Whether a row of the kind's layout shows the text of `key` (the joined line counts for both).
bool Prints(FormKind kind, std::string_view key) {
  const FormLayout& layout = GetFormLayout(kind);
  for (int32_t i = 0; i < layout.GetCount(); ++i) {
    const std::string rowKey = layout.GetKey(i);
    if (text::EqualsNoCase(rowKey, key) || rowKey == "IBAN_BIC") return true;
  }
  return false;
}

void Add(std::vector<BankDataFault>& faults, std::string_view key, std::string_view label, const std::string& value,
         const std::string& fault) {
  if (fault.empty()) return;
  std::string sentence = std::string("Die ") + std::string(label);
  if (!value.empty()) sentence += std::string(" „"_cp) + value + std::string("“"_cp);
  sentence += std::string(" (Schlüssel „"_cp) + std::string(key) + std::string("“) "_cp) + fault + ".";
  faults.push_back({key, value, std::move(sentence)});
}

}  // namespace

std::vector<BankDataFault> CheckPrintedBankData(FormKind kind, const CDataIni& ini) {
  std::vector<BankDataFault> faults;
  if (Prints(kind, "IBAN")) {
    const std::string iban = ini.GetIban();
    Add(faults, settings::keys::kIban.name, "IBAN", iban, DescribeIbanFault(iban));
  }
  if (Prints(kind, "BIC")) {
    const std::string bic = ini.GetBic();
    Add(faults, settings::keys::kBic.name, "BIC", bic, DescribeBicFault(bic));
  }
  return faults;
}
