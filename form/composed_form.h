#pragma once
// One form ready to be drawn: the constant rows of its kind, one text per row (same index), the
// print shift and the preview mode. A value: whoever draws it (preview, printer, PDF, batch)
// takes it by const reference, and every composition is a form of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_kind.h"
#include "form/layout.h"

// Print shift of the whole form in millimetres, used only on paper.
struct PrintOffsets {
  int32_t offsetX = 0;  // "JUSTIFY_X"
  int32_t offsetY = 0;  // "JUSTIFY_Y"
  bool operator==(const PrintOffsets&) const = default;
};

class ComposedForm {
 public:
  // The rows of `kind` (of kind 0 for a value outside 0..4), every text empty, no shift, mode 0.
  explicit ComposedForm(FormKind kind = Nachnahmebrief);
  // Rows of one's own under a kind (a probe of every key); they must outlive the form.
  ComposedForm(FormKind kind, const FormLayout& rows);

  FormKind GetKind() const { return kind_; }
  const FormLayout& GetLayout() const { return layout_; }
  int32_t GetCount() const { return layout_.GetCount(); }
  std::string GetKey(int32_t index) const { return layout_.GetKey(index); }
  // An index outside 0..count-1 gives an empty row and an empty text.
  const LayoutRow& GetRow(int32_t index) const { return layout_.GetRow(index); }
  const std::string& GetValue(int32_t index) const;
  // The text of the first row whose key equals `key` without regard to case; empty when none does.
  const std::string& ValueOf(std::string_view key) const;
  // Stores `value` in every row whose key equals `key` without regard to case; returns whether
  // any row matched. A key the rows lack is simply not stored.
  bool SetValue(std::string_view key, std::string_view value);

  const PrintOffsets& GetOffsets() const { return offsets_; }
  void SetOffsets(const PrintOffsets& offsets) { offsets_ = offsets; }
  // 0: rows of mode 0 only; n: also the rows of mode n (the black box of the collection voucher).
  int32_t GetMode() const { return mode_; }
  void SetMode(int32_t mode) { mode_ = mode; }

 private:
  FormKind kind_;
  FormLayout layout_;
  std::vector<std::string> values_;
  PrintOffsets offsets_;
  int32_t mode_ = 0;
};
