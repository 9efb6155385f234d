#pragma once
// The single place where the texts printed on the forms are made: from the entry and the
// sender data of the settings into a form of its own.

#include <cstdint>
#include <string_view>

#include "form/composed_form.h"
#include "form/entry.h"
#include "form/form_kind.h"
#include "settings/data_ini.h"

// The form of `kind` (the entry's own kind is not looked at): the text of every field key its
// rows have, the print shift and the preview mode. Reads the settings afresh through `settings`.
ComposedForm ComposeForm(const FormEntry& entry, const CDataIni& settings, FormKind kind);
// The same texts into the rows of `blank` (any rows, such as a probe of every key), with the
// shift and the mode of its kind.
ComposedForm ComposeForm(const FormEntry& entry, const CDataIni& settings, ComposedForm blank);

// The sender's second name line that blacks out a box of the collection voucher.
inline constexpr const char* kBlackRectSenderName2 = "Varno Quildesh";

// The preview mode of a kind: 1 for the collection voucher when the sender's second name line is
// kBlackRectSenderName2 without regard to case, else 0.
int32_t GetPreviewMode(FormKind kind, const CDataIni& ini);

// What stands between the two texts of a joined name line: " - " for "NAME1UND2", ", " for
// "ABS_NAME1UND2"; empty for every other key.
std::string_view JoinedNameSeparator(std::string_view key);
