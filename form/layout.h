#pragma once
// The field boxes of each paper form (millimetres on an A4 page in portrait, from the top-left
// corner of the sheet) and the current text of every box.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The constant rows of one form kind plus one value text per row (same index). A key may occur in
// several rows; those rows always carry the same text.
class FormLayout {
 public:
  FormLayout(const LayoutRow* rows, int32_t count);

  int32_t GetCount() const { return static_cast<int32_t>(values_.size()); }
  // Copies; empty for an index outside 0..count-1.
  std::string GetKey(int32_t index) const;
  std::string GetValue(int32_t index) const;
  // Stores `value` in every row whose key equals `key` without regard to case; returns whether
  // any row matched. A key the layout lacks is simply not stored.
  bool SetValue(std::string_view key, std::string_view value);

  // Row access for drawing; an index outside 0..count-1 gives an empty row (no key, zero box).
  const LayoutRow& GetRow(int32_t index) const;
  const LayoutRow* GetRows() const { return rows_; }

 private:
  const LayoutRow* rows_;
  std::vector<std::string> values_;
};

// The process-wide layout of a kind, alive for the whole run; its texts stay as they are while
// another kind is shown. A value outside 0..4 gives the layout of kind 0.
FormLayout& GetFormLayout(FormKind kind);

// Program folder + the kind's picture file name.
std::string GetFormPicturePath(FormKind kind);
