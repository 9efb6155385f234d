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
  std::string_view key;  // the settings key: "Iban" or "Bic"
  std::string value;     // as stored, code page 1252
  // German, code page 1252, one whole sentence naming the key: "Die IBAN „…“ (Schlüssel „Iban“)
  // hat 21 statt 22 Zeichen, wie eine IBAN aus DE sie hat."
  std::string sentence;
};

// The faults of those of "Iban" and "Bic" that the layout of `kind` prints, in that order; empty
// when the form prints neither or both are fine.
std::vector<BankDataFault> CheckPrintedBankData(FormKind kind, const CDataIni& ini);
