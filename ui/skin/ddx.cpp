#include "ui/skin/ddx.h"

#include <string>

#include "platform/message_box.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/edit.h"
#include "text/cconv.h"
#include "text/cp1252_literal.h"

using namespace text::literals;

void DDX_IntWithUnit(platform::DataExchange& dx, int id, int32_t& value, std::string_view unit) {
  platform::Edit* edit = dx.PrepareEditCtrl(id);
  if (!edit) return;
  if (dx.IsSaving()) {
    value = text::ReadIntWithUnit(platform::GetWindowText(edit));
  } else {
    platform::SetWindowText(edit, std::to_string(value) + " " + std::string(unit));
  }
}

void DDX_DateField(platform::DataExchange& dx, int id, CDate& value) {
  platform::Edit* edit = dx.PrepareEditCtrl(id);
  if (!edit) return;
  if (!dx.IsSaving()) {
    platform::SetWindowText(edit, value.Format());
    return;
  }
  const std::string text = platform::GetWindowText(edit).substr(0, 63);
  if (text.empty()) {
    value.Clear();
    return;
  }
  CDate parsed;
  if (!parsed.Parse(text)) {
    platform::MessageBox("Bitte geben Sie ein gültiges Datum ein."_cp, platform::mb::kOk, &dx.GetDialog());
    dx.Fail();
  }
  value = parsed;
}

void DDX_Amount(platform::DataExchange& dx, int id, Cents& value, std::string_view suffix) {
  platform::Edit* edit = dx.PrepareEditCtrl(id);
  if (!edit) return;
  if (dx.IsSaving()) {
    value = ParseAmount(platform::GetWindowText(edit));
  } else {
    platform::SetWindowText(edit, FormatAmountEntry(value, suffix));
  }
}
