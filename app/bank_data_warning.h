#pragma once
// The window's word before printing bank data that fails its check (written into "data.ini" by
// hand) or is missing on a form that prints it: said before the first such print of the run; once
// the user prints anyway, the same faults are not asked about again.

#include <vector>

#include "form/form_kind.h"

class QWidget;

namespace app {

// True when the forms of these kinds may be printed: their bank data is fine, or the user chose
// OK now or earlier in the run for the same faults.
bool BankDataAccepted(const std::vector<FormKind>& kinds, QWidget* parent);

}  // namespace app
