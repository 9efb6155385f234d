#include "app/store_messages.h"

#include "app/store_call.h"
#include "app/vimbrel_client.h"
#include "platform/widgets/message_box.h"
#include "store/address_store.h"

namespace app {
namespace {

constexpr int kSaveChangesMessage = 134;  // its text stands in the string table

}  // namespace

// A store call may run off the interface thread (CallAddressStore); its boxes never do.
void StoreMessageOutput::ShowError(const std::string& text) {
  OnInterfaceThread([&] { platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation); });
}

void StoreMessageOutput::ShowWarning(const std::string& text) {
  OnInterfaceThread([&] { platform::MessageBox(text, platform::mb::kOk | platform::mb::kIconExclamation); });
}

void ConnectStoreToWindows() {
  static StoreMessageOutput output;
  store::SetMessageOutput(&output);
  // An address database that cannot be reached is said at once, not at the first print.
  std::string message;
  if (store::GetAddressStore().Open(store::AddressStore::Access::kCreate, message) ==
      store::AddressStore::OpenState::kUnreachable) {
    platform::MessageBox(message, platform::mb::kOk | platform::mb::kIconExclamation);
  }
}

void DisconnectStoreFromWindows() { store::SetMessageOutput(nullptr); }

store::ChangeQuestion SaveChangesQuestion() {
  return [] {
    int answer = 0;
    OnInterfaceThread([&] { answer = MarkupMessageBoxId(kSaveChangesMessage, platform::mb::kYesNo); });
    return answer == platform::kIdYes;
  };
}

}  // namespace app
