#pragma once
// Exchanges of the program's dialogs beyond the platform's own.

#include <cstdint>
#include <string_view>

#include "form/money.h"
#include "platform/widgets/data_exchange.h"
#include "store/date.h"

// A number followed by a unit ("5 mm"): shown with the unit, read up to the first non-digit.
void DDX_IntWithUnit(platform::DataExchange& dx, int id, int32_t& value, std::string_view unit);
// A date in its German form; an empty field is the empty date, anything else unreadable refuses
// the exchange with a message.
void DDX_DateField(platform::DataExchange& dx, int id, CDate& value);
// An amount entry field: shown as 12.50 followed by the suffix, read with ParseAmount. Never
// refuses: every text gives an amount.
void DDX_Amount(platform::DataExchange& dx, int id, Cents& value, std::string_view suffix);
