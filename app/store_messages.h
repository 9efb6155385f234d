#pragma once
// Connects the address store to the program's windows: the engine's error box and its warning as
// message boxes, and the change question of a store after print as a markup message of the
// string table.

#include <string>

#include "store/feedback.h"
#include "store/printed_entry.h"

namespace app {

class StoreMessageOutput : public store::MessageOutput {
 public:
  void ShowError(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
};

// Installs the message output for the rest of the run, and says when the address database named
// in "data.ini" cannot be reached; Disconnect restores the store's default (messages to standard
// error).
void ConnectStoreToWindows();
void DisconnectStoreFromWindows();

// "Wollen Sie die Änderungen in den Daten speichern?" (Yes/No), asked on the interface thread
// from whichever thread the store call runs on.
store::ChangeQuestion SaveChangesQuestion();

}  // namespace app
