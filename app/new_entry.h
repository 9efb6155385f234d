#pragma once
// A new consignment in the main form window starts with today's posting date: after a print,
// "Neu", a paste and at start. A recalled address takes today's date as well; its stored date
// stays in its record until it is printed again.

#include <string>

#include "form/entry.h"

namespace app {

// Today's local date as the posting date, "dd.mm.yyyy".
std::string TodaysPostingDate();
// Empties the texts and the amount, then puts in today's date; form kind and what ties the entry
// to a stored address stay; it is no reprint of a journal row any more.
void StartNewEntry(FormEntry& entry);

}  // namespace app
