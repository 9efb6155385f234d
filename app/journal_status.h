#pragma once
// The open cash-on-delivery sum of the journal in the main window's status bar.

class QWidget;

namespace app {

// Reads the journal and shows in the status bar of `inWindow`'s window how many cash-on-delivery
// forms wait for their money and how much; hides the pane where no journal is kept.
void ShowOpenTotal(QWidget* inWindow);

}  // namespace app
