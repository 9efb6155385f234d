#pragma once
// Exchange of a money amount with an edit: shown as "2.00 EUR" (with the suffix), read from
// whatever was typed ("2,50", "1.5"). Never refuses: every text gives an amount.

#include <string_view>

#include "form/money.h"
#include "platform/widgets/data_exchange.h"

namespace app {

void DDX_Amount(platform::DataExchange& dx, int id, Cents& value, std::string_view suffix);

}  // namespace app
