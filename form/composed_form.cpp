/*
 * Keeps one text per layout row, at the same index, and finds rows by key without regard to case.
 * An index or key that matches nothing yields the shared empty kNoText rather than failing.
 */
#include "form/composed_form.h"

#include "text/cp1252.h"

namespace {

const std::string kNoText;

}  // namespace

ComposedForm::ComposedForm(FormKind kind) : ComposedForm(kind, GetFormLayout(kind)) {}

ComposedForm::ComposedForm(FormKind kind, const FormLayout& rows)
    : kind_(IsValidFormKind(kind) ? kind : Nachnahmebrief),
      layout_(rows),
      values_(static_cast<size_t>(rows.GetCount())) {}

const std::string& ComposedForm::GetValue(int32_t index) const {
  if (index < 0 || index >= GetCount()) return kNoText;
  return values_[static_cast<size_t>(index)];
}

const std::string& ComposedForm::ValueOf(std::string_view key) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (text::EqualsNoCase(layout_.GetRow(i).key, key)) return values_[static_cast<size_t>(i)];
  return kNoText;
}

// A key may stand in several rows, as VERW1 does twice on the letter form, so the loop fills every
// match instead of stopping at the first.
bool ComposedForm::SetValue(std::string_view key, std::string_view value) {
  bool matched = false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (text::EqualsNoCase(layout_.GetRow(i).key, key)) {
      values_[static_cast<size_t>(i)] = value;
      matched = true;
    }
  }
  return matched;
}
