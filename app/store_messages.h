#pragma once
// Connects the address store to the program's windows: the change question of StoreEntry as a
// markup message of the string table, the engine's error box and its warning as message boxes.

#include <string>

#include "store/feedback.h"

namespace app {

class StoreMessageOutput : public store::MessageOutput {
 public:
  void ShowError(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
};

// Installs the question and the message output for the rest of the run, and says when the
// address database named in "data.ini" cannot be reached; Disconnect restores the store's
// defaults (no question asked, messages to standard error).
void ConnectStoreToWindows();
void DisconnectStoreFromWindows();

}  // namespace app
