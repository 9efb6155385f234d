#include "app/store_messages.h"

#include "app/vimbrel_client.h"
#include "platform/message_box.h"
#include "store/address.h"

namespace app {

void StoreMessageOutput::ShowError(const std::string& text) {
  platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation);
}

void StoreMessageOutput::ShowWarning(const std::string& text) {
  platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation);
}

void ConnectStoreToWindows() {
  static StoreMessageOutput output;
  store::SetMessageOutput(&output);
  // The question's text stands in the string table under its number.
  SetChangeQuestion([](int messageId, const std::string&, unsigned style) { return MarkupMessageBoxId(messageId, style); });
}

void DisconnectStoreFromWindows() {
  store::SetMessageOutput(nullptr);
  SetChangeQuestion(nullptr);
}

}  // namespace app
