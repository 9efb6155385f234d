#pragma once
// Dialog data exchange: moving values between a dialog's members and its controls in
// DoDataExchange, in both directions, with validations that can refuse the exchange.

#include <cstdint>
#include <string>

class QWidget;

namespace platform {

class Dialog;
class Edit;

class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saveAndValidate) : dialog_(dialog), save_(saveAndValidate) {}

  // True: controls into members (and validate); false: members into controls.
  bool IsSaving() const { return save_; }
  Dialog& GetDialog() const { return dialog_; }

  // The control with that number, remembered as the one a failure puts the focus on.
  QWidget* PrepareCtrl(int id);
  // As PrepareCtrl; null when the control is not an edit.
  Edit* PrepareEditCtrl(int id);
  QWidget* LastControl() const { return last_; }

  // Refuses the exchange: the focus goes to the last prepared control (its text selected) and the
  // rest of DoDataExchange is skipped; UpdateData returns false. Call after telling the user why.
  [[noreturn]] void Fail();

 private:
  Dialog& dialog_;
  bool save_;
  QWidget* last_ = nullptr;
};

// Thrown by Fail and caught by UpdateData only; it never leaves the dialog code.
struct DataExchangeFailure {};

// Text of an edit (or any control's window text), code page 1252.
void DDX_Text(DataExchange& dx, int id, std::string& value);
// A whole number; saving a text that is not one refuses the exchange with a message.
void DDX_Text(DataExchange& dx, int id, int32_t& value);
// Loading limits what can be typed into the last prepared edit; saving refuses a longer text.
void DDV_MaxChars(DataExchange& dx, const std::string& value, int maxChars);

}  // namespace platform
