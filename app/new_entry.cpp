/*
 * Resets a form entry to a fresh consignment dated today, taking the local date from CDate.
 */
#include "app/new_entry.h"

#include "time/date.h"

namespace app {

std::string TodaysPostingDate() {
  CDate today;
  today.SetToday();
  return today.Format();
}

void StartNewEntry(FormEntry& entry) {
  ClearEntryTexts(entry);
  entry.datum = TodaysPostingDate();
  entry.reprintOf = 0;
}

}  // namespace app
