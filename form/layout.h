#pragma once
// The field boxes of each paper form: millimetres on an A4 page in portrait, from the top-left
// corner of the sheet. Constant; the texts of a form are a ComposedForm.

#include <cstdint>
#include <string>

#include "form/form_kind.h"

// Horizontal alignment of a box's text; the values are those of the drawing flags they feed.
inline constexpr int32_t kAlignLeft = 0;
inline constexpr int32_t kAlignCenter = 1;

// The key of a solid black box; never composed.
inline constexpr const char* kBlackRectKey = "BLACKRECT";

struct LayoutRow {
  const char* key;  // upper-case ASCII field key
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t align;  // kAlignLeft or kAlignCenter
  int32_t mode;   // 0: always drawn; n: drawn only while the preview's mode is n
};

// The constant rows of one form kind. A key may occur in several rows; those rows always carry the
// same text.
class FormLayout {
 public:
  constexpr FormLayout(const LayoutRow* rows, int32_t count)
      : rows_(rows), count_(count > 0 && rows != nullptr ? count : 0) {}

  int32_t GetCount() const { return count_; }
  // Empty for an index outside 0..count-1.
  std::string GetKey(int32_t index) const;
  // An index outside 0..count-1 gives an empty row (no key, zero box).
  const LayoutRow& GetRow(int32_t index) const;
  const LayoutRow* GetRows() const { return rows_; }

 private:
  const LayoutRow* rows_;
  int32_t count_;
};

// The rows of a kind; a value outside 0..4 gives the rows of kind 0.
const FormLayout& GetFormLayout(FormKind kind);

// Program folder + the kind's picture file name.
std::string GetFormPicturePath(FormKind kind);
