#pragma once
// Templates of the search, selection and options dialogs; dialog_templates.cpp serves them by number.

#include <vector>

#include "res/dialog_template.h"

namespace res {

std::vector<DialogTemplate> UserDataDialogTemplates();

}  // namespace res
