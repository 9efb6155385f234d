#pragma once
// The open cash-on-delivery sum of the journal in the main window's status bar.

class QWidget;

namespace app {

// How much of the journal is read for the sum: every row, or after this copy's own prints only the
// rows appended since the last count (what another copy marked meanwhile shows at the next whole
// count, when the journal window closes).
enum class OpenTotalCount { kEveryRow, kSinceLast };

// Reads the journal and shows in the status bar of `inWindow`'s window how many cash-on-delivery
// forms wait for their money and how much; hides the pane where no journal is kept.
void ShowOpenTotal(QWidget* inWindow, OpenTotalCount count = OpenTotalCount::kEveryRow);

}  // namespace app
