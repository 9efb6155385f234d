#pragma once
// What the user is told when a dialog's values could not be written to "data.ini".

#include <cstdint>
#include <string>

#include "settings/settings_changes.h"

class QWidget;

namespace app {

// German, code page 1252: that the settings were not stored, the file, the reason, and that the
// values stay in the dialog.
std::string SettingsWriteErrorText(const settings::WriteResult& result);
// German, code page 1252: that the printed address was stored under `nummer` but "LastNummer"
// could not be written, the file and the reason.
std::string LastNummerWriteErrorText(int32_t nummer, const settings::WriteResult& result);
// Shows SettingsWriteErrorText in a message box over `parent`.
void ShowSettingsWriteError(const settings::WriteResult& result, QWidget* parent);

}  // namespace app
