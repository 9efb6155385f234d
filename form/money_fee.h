#pragma once
// The transfer fee "Gebuehr" of "data.ini", in cents. A value the forms cannot carry (negative,
// not a number, beyond the amount boxes) must not reach paper, so it is replaced by the default.

#include <string>

#include "form/form_kind.h"
#include "form/money.h"
#include "settings/data_ini.h"

struct FeeSetting {
  Cents fee = 0;       // the fee to use: the stored one, or the default when it is missing or invalid
  bool valid = true;   // false when a stored value was refused
  std::string stored;  // the stored text as it stands (code page 1252), for the message
};

// A missing or empty value is the default and valid. Otherwise only plain digits are taken.
FeeSetting ReadFee(const CDataIni& ini);
// The same rule for a stored text.
FeeSetting FeeFromText(std::string_view stored);

// What a form of `kind` adds to the amount it prints: `fee` where it prints amount plus fee, else 0.
Cents FeeOnForm(FormKind kind, Cents fee);
// Whether an amount (not negative), with the fee where the kind's form prints it, fits the amount
// boxes. The one rule for the window, the entry file and the order list.
bool AmountFits(FormKind kind, Cents amount, Cents fee);
