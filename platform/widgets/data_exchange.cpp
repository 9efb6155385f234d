/*
 * Moves values between dialog members and controls: each DDX or DDV call prepares its control
 * through DataExchange, which remembers it so that Fail can put the focus back on a refused field
 * and throw DataExchangeFailure, ending the rest of the exchange.
 */
#include "platform/widgets/data_exchange.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/widgets/dialog.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"

namespace platform {

QWidget* DataExchange::PrepareCtrl(int id) {
  last_ = dialog_.GetDlgItem(id);
  return last_;
}

Edit* DataExchange::PrepareEditCtrl(int id) { return dynamic_cast<Edit*>(PrepareCtrl(id)); }

void DataExchange::Fail() {
  if (last_) {
    // Selecting the text lets the user retype the refused value at once.
    if (auto* edit = dynamic_cast<Edit*>(last_)) edit->selectAll();
    last_->setFocus(Qt::OtherFocusReason);
  }
  throw DataExchangeFailure{};
}

void DDX_Text(DataExchange& dx, int id, std::string& value) {
  QWidget* control = dx.PrepareCtrl(id);
  if (!control) return;
  if (dx.IsSaving()) {
    value = GetWindowText(control);
  } else {
    SetWindowText(control, value);
  }
}

void DDX_Text(DataExchange& dx, int id, int32_t& value) {
  QWidget* control = dx.PrepareCtrl(id);
  if (!control) return;
  if (!dx.IsSaving()) {
    SetWindowText(control, std::to_string(value));
    return;
  }
  // A number with optional blanks around it and nothing else.
  const std::string text = GetWindowText(control);
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // strtoll skips leading blanks itself, and errno and the int32_t bounds refuse out-of-range
  // numbers: " 42 " passes, while "42x", an empty text and "3000000000" are refused.
  const long long parsed = std::strtoll(begin, &end, 10);
  bool ok = end != begin && errno == 0 && parsed >= std::numeric_limits<int32_t>::min() &&
            parsed <= std::numeric_limits<int32_t>::max();
  for (const char* p = end; ok && *p; ++p) ok = *p == ' ' || *p == '\t';
  if (!ok) {
    MessageBox("Bitte geben Sie eine ganze Zahl ein.", mb::kOk | mb::kIconExclamation, &dx.GetDialog());
    dx.Fail();
  }
  // Reached only on success, since Fail never returns.
  value = static_cast<int32_t>(parsed);
}

void DDV_MaxChars(DataExchange& dx, const std::string& value, int maxChars) {
  if (!dx.IsSaving()) {
    // Sets the limit on the control the preceding DDX call prepared, so this call must follow that
    // field's DDX.
    if (auto* edit = dynamic_cast<Edit*>(dx.LastControl())) edit->SetLimitText(maxChars);
    return;
  }
  if (static_cast<int>(value.size()) > maxChars) {
    MessageBox("Bitte geben Sie nicht mehr als " + std::to_string(maxChars) + " Zeichen ein.",
               mb::kOk | mb::kIconExclamation, &dx.GetDialog());
    dx.Fail();
  }
}

}  // namespace platform
