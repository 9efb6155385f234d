#pragma once
// The manual "handbuch/index.htm" of the program folder, opened in the user's web browser.

class QWidget;

namespace app {

// True when a program was started to show the page; false, without any message, when the page
// is missing or nothing could be started for it.
bool OpenManual();
// OpenManual for the "Handbuch" command: when it fails, the user is told where the manual lies
// (or that it is missing), so it can be opened by hand.
void ShowManual(QWidget* parent);

}  // namespace app
