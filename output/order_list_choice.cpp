/*
 * Copies a checked list into `out` and, when the list was read to its end, recounts only the
 * chosen rows. Each good row left unticked has its line added to the bad lines, so the output
 * passes over it as it does over a bad row.
 */
#include "output/order_list_choice.h"

#include <algorithm>

#include "output/paper_kinds.h"

namespace output {

int64_t FormsOnPaper(const FormEntry& entry, FormKind paper) {
  return entry.formKind == paper || (paper == Inkassobeleg && entry.formKind == Nachnahmepaket) ? 1 : 0;
}

bool ChooseRows(const OrderListCheck& check, const std::vector<CheckedRow>& rows, const std::vector<bool>& chosen,
                OrderListCheck& out) {
  out = check;
  // A list not read to its end gives false, with `out` as a plain copy of the check.
  if (!check.readToEnd) return false;
  out.count.rows = 0;
  out.count.forms = 0;
  for (int64_t& forms : out.count.formsOfKind) forms = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const CheckedRow& row = rows[i];
    // A row past the end of `chosen` counts as not chosen.
    const bool wanted = i < chosen.size() && chosen[i];
    if (row.state == CheckedRow::State::kFiltered) continue;
    if (row.state == CheckedRow::State::kBad) {
      if (wanted) return false;
      continue;  // already among the bad lines
    }
    if (!wanted) {
      out.badLines.push_back(row.line);
      continue;
    }
    ++out.count.rows;
    out.count.forms += FormsPerOrder(row.entry.formKind);
    for (const FormKind paper : kPaperOrder) out.count.formsOfKind[paper] += FormsOnPaper(row.entry, paper);
  }
  // The added lines fall among the bad lines already there, so the list is sorted again;
  // WriteOrders looks lines up by binary search.
  std::sort(out.badLines.begin(), out.badLines.end());
  return true;
}

}  // namespace output
