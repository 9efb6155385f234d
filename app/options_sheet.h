#pragma once
// The options sheet of the main form window (command 32797): print offsets and transfer fee.

#include "form/form_kind.h"

class QWidget;

namespace app {

// Shows the sheet over `parent` with the stored values and writes "JUSTIFY_X", "JUSTIFY_Y" and
// "Gebuehr" (in one write) only when it ends with OK. True when OK stored them: the caller
// recomposes, which puts the new offsets and fee into the preview and the next print at once.
// `shownKind` is the form of the window, whose calibration sheet the first page prints.
bool RunOptionsSheet(QWidget* parent, FormKind shownKind = Nachnahmebrief);

}  // namespace app
