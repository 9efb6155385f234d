#pragma once
// What is checked before a form goes to paper, the same for one entry and for every row of an
// order list: the fee of "data.ini", the amount against the boxes, texts cut in their boxes, and
// the sender's bank data where the forms print it.

#include <string>
#include <string_view>
#include <vector>

#include "form/entry.h"
#include "form/form_kind.h"
#include "form/money.h"
#include "output/failure_message.h"
#include "output/text_fit.h"
#include "settings/data_ini.h"

namespace output {

// The fee of "data.ini" as the forms print it; false with a German message when the stored value
// is negative, not a number or beyond the amount boxes.
bool CheckFee(Cents& fee, FailureMessage& message);
// Whether one entry's amount (plus the fee where its form prints it) fits the amount boxes;
// false with a German message.
bool CheckEntryAmount(const FormEntry& entry, Cents fee, FailureMessage& message);

// Whether the sender's IBAN and BIC, where forms of these kinds print them, pass their check;
// false with a German message naming each key and its fault. `printAnyway` (code page 1252), when
// given, says how to print anyway and ends the message.
bool CheckBankData(const std::vector<FormKind>& kinds, FailureMessage& message, std::string_view printAnyway = {});

// The boxes cut on the forms of one entry as they will be printed: a parcel form with its voucher.
std::vector<CutField> CutFieldsOfEntry(FormEntry entry, const CDataIni& ini, TextFitter& fitter);
// The same with the address lines below 8 points (CheckFormFits), one composition per form.
FormFindings CheckEntryFits(FormEntry entry, const CDataIni& ini, TextFitter& fitter, bool printed = false);

}  // namespace output
