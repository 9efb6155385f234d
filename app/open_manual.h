#pragma once
// The manual "handbuch/index.htm" of the program folder, opened in the user's web browser.

namespace app {

// True when a program was started to show the page; false, without any message, when the page
// is missing or nothing could be started for it.
bool OpenManual();

}  // namespace app
