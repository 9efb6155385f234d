#pragma once
// The single place where the texts printed on the forms are made: from the entry and the
// sender data of the settings into the value texts of a layout.

#include <cstdint>

#include "form/entry.h"
#include "form/form_kind.h"
#include "form/layout.h"
#include "settings/data_ini.h"

// Print shift of the whole form in millimetres, used only on paper.
struct PrintOffsets {
  int32_t offsetX = 0;  // "JUSTIFY_X"
  int32_t offsetY = 0;  // "JUSTIFY_Y"
};

// Stores the text of every field key the layout has (keys it lacks are dropped); other layouts
// are untouched. Reads the settings afresh through `ini`.
PrintOffsets ComposeFields(const FormEntry& entry, const CDataIni& ini, FormLayout& layout);

// The sender's second name line that blacks out a box of the collection voucher.
inline constexpr const char* kBlackRectSenderName2 = "Varno Quildesh";

// The preview mode for a newly selected kind: 1 for the collection voucher when the sender's
// second name line is kBlackRectSenderName2 without regard to case, else 0.
int32_t GetPreviewMode(FormKind kind, const CDataIni& ini);
