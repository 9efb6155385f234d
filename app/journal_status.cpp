/*
 * Shows the open cash-on-delivery sum in the status bar of a widget's top-level window. The pane
 * is hidden when no journal is kept, and a read error is shown with its message as the tooltip.
 */
#include "app/journal_status.h"

#include <QLabel>
#include <QWidget>

#include "app/progress_status_bar.h"
#include "platform/qt_text.h"
#include "store/journal.h"
#include "store/journal_csv.h"

namespace app {

void ShowOpenTotal(QWidget* inWindow) {
  if (!inWindow) return;
  // Looks for the status bar among the children of the top-level window; without one, nothing
  // changes.
  auto* statusBar = inWindow->window()->findChild<CProgressStatusBar*>();
  if (!statusBar) return;
  QLabel* pane = statusBar->OpenSumPane();
  if (!store::journal::Kept()) {
    pane->hide();
    return;
  }
  store::journal::OpenTotal total;
  std::string message;
  if (!store::journal::ReadOpenTotal(total, message)) {
    pane->setText(QStringLiteral("Offene Nachnahmen: Journal nicht lesbar"));
    pane->setToolTip(platform::ToQString(message));
  } else if (total.rows == 0) {
    pane->setText(QStringLiteral("Keine offenen Nachnahmen"));
    pane->setToolTip({});
  } else {
    pane->setText(platform::ToQString(std::string("Offen: ") + store::JournalMoneyShown(total.cents) + " in " +
                                      std::to_string(total.rows) + (total.rows == 1 ? " Nachnahme" : " Nachnahmen")));
    pane->setToolTip({});
  }
  pane->show();
}

}  // namespace app
