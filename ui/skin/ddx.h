#pragma once
// Exchanges of the program's dialogs beyond the platform's own.

#include <cstdint>
#include <string_view>

#include "form/money.h"
#include "platform/widgets/data_exchange.h"
#include "time/date.h"

// A number followed by a unit ("5 mm"): shown with the unit, read up to the first non-digit.
void DDX_IntWithUnit(platform::DataExchange& dx, int id, int32_t& value, std::string_view unit);
// A date in its German form; an empty field is the empty date, anything else unreadable refuses
// the exchange with a message.
void DDX_DateField(platform::DataExchange& dx, int id, CDate& value);
// An amount entry field: shown as German users write money (1.234,56 €). Read by the strict rule
// for typed money, so that every written form and the field's own text read back; an empty field
// is 0. A text that is no amount, reads two ways, or does not fit the form's amount boxes together
// with `fee` refuses the exchange with a message naming what was typed.
void DDX_Amount(platform::DataExchange& dx, int id, Cents& value, Cents fee);
