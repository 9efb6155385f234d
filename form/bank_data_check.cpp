/*
 * Checks the sender's bank data only for the boxes that a form's layout prints. Where the stored
 * account number or bank code is missing, it takes them from a German IBAN. CheckPrintedBankData
 * asks Prints about each key and turns the describe functions of bank_check into whole sentences
 * through Add. For the account number and bank code it relies on AccountToPrint, which ComposeForm
 * also uses for printing.
 */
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
    if (text::EqualsNoCase(rowKey, key)) return true;
    // The combined row counts for both keys, so a form that prints only "IBAN_BIC" still has its
    // IBAN and its BIC checked.
    if (rowKey == "IBAN_BIC" && (text::EqualsNoCase(key, "IBAN") || text::EqualsNoCase(key, "BIC"))) return true;
  }
  return false;
}

void Add(std::vector<BankDataFault>& faults, std::string_view key, std::string_view label, const std::string& value,
         const std::string& fault) {
  // An empty fault means the value passed its check, so nothing is added.
  if (fault.empty()) return;
  std::string sentence = std::string("Die ") + std::string(label);
  if (!value.empty()) sentence += std::string(" „"_cp) + value + std::string("“"_cp);
  sentence += std::string(" (Schlüssel „"_cp) + std::string(key) + std::string("“) "_cp) + fault + ".";
  faults.push_back({key, value, std::move(sentence)});
}

// Leading zeros are part of the IBAN's fixed width, not of the account number.
std::string WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return std::string(digits);
}

}  // namespace

PrintedAccount AccountToPrint(const CDataIni& ini) {
  PrintedAccount account{ini.GetKto(), ini.GetBlz()};
  if (!account.kto.empty() && !account.blz.empty()) return account;
  const std::string stored = ini.GetIban();
  if (!IsValidIban(stored)) return account;
  std::string iban;
  for (char c : stored) {
    if (c != ' ') iban += text::ToUpper(c);
  }
  if (iban.compare(0, 2, "DE") != 0) return account;
  // After "DE" and two check digits, the bank code is characters 4 to 11 and the account number
  // characters 12 to 21.
  const std::string blz = iban.substr(4, 8);
  const std::string kto = WithoutLeadingZeros(iban.substr(12, 10));
  // A stored half that names another account than the IBAN: nothing is mixed from two accounts.
  if (!account.blz.empty() && account.blz != blz) return account;
  // The stored account number is compared without leading zeros, so "0012345" agrees with an IBAN
  // part of "0000012345". The bank code must match exactly.
  if (!account.kto.empty() && WithoutLeadingZeros(account.kto) != kto) return account;
  if (account.kto.empty()) account.kto = kto;
  if (account.blz.empty()) account.blz = blz;
  return account;
}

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
  if (Prints(kind, "KTO") || Prints(kind, "BLZ")) {
    const PrintedAccount account = AccountToPrint(ini);
    const std::string missing = "fehlt und ist nicht aus einer deutschen IBAN zu entnehmen";
    if (Prints(kind, "KTO") && account.kto.empty()) Add(faults, settings::keys::kKto.name, "Kontonummer", {}, missing);
    if (Prints(kind, "BLZ") && account.blz.empty()) Add(faults, settings::keys::kBlz.name, "Bankleitzahl", {}, missing);
  }
  return faults;
}
