#pragma once
// The rows a person chose out of a checked order list: the output passes over the rows left out
// as it passes over bad rows, and the counts are those of the chosen rows, so that the pages, the
// jobs and the journal hold exactly what was ticked.

#include <cstdint>
#include <vector>

#include "output/order_list_pages.h"

namespace output {

// `rows` as CheckOrderListRows kept them with `check`; `chosen[i]` says whether rows[i] is to be
// printed (filtered rows never are). False when a chosen row is bad or the list could not be read
// to its end: nothing may print then.
bool ChooseRows(const OrderListCheck& check, const std::vector<CheckedRow>& rows, const std::vector<bool>& chosen,
                OrderListCheck& out);

// The forms a row puts on paper of `paper` (a parcel's voucher goes with the vouchers).
int64_t FormsOnPaper(const FormEntry& entry, FormKind paper);

}  // namespace output
