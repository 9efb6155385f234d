#pragma once
// The sender's IBAN and BIC as a form would print them: a stored text that fails its check (it
// may have been written into "data.ini" by hand), or an empty one on a form that has a box for
// it, is named before anything goes onto paper.

#include <string>
#include <string_view>
#include <vector>

#include "form/form_kind.h"

class CDataIni;

struct BankDataFault {
  std::string_view key;  // the settings key: "Iban", "Bic", "Kto" or "Blz"
  std::string value;     // as stored, code page 1252
  // German, code page 1252, one whole sentence naming the key: "Die IBAN „…“ (Schlüssel „Iban“)
  // hat 21 statt 22 Zeichen, wie eine IBAN aus DE sie hat."
  std::string sentence;
};

// The account number and bank code the parcel form and its voucher print: "Kto" and "Blz" as
// stored; where one is empty and the sender's IBAN is a valid German one that agrees with the
// other, taken from the IBAN (DE, two check digits, eight digits of the bank code, ten of the
// account number, printed without leading zeros). What cannot be taken stays empty.
struct PrintedAccount {
  std::string kto;
  std::string blz;
};
PrintedAccount AccountToPrint(const CDataIni& ini);

// The faults of those of "Iban", "Bic", "Kto" and "Blz" that the layout of `kind` prints, in that
// order; empty when the form prints none of them or all are fine. "Kto" and "Blz" are faults only
// when empty and not to be taken from the IBAN.
std::vector<BankDataFault> CheckPrintedBankData(FormKind kind, const CDataIni& ini);
