#pragma once
// Calls into the address store from the window. A store that may wait on a server (a lock another
// workstation holds, a slow network) is called on a thread of its own while this thread's event
// loop goes on, so the window keeps drawing; user input is held until the call returns, as a
// blocking call would hold it, so nothing is started twice. What the store shows or asks on the
// way is shown on the interface thread (OnInterfaceThread), the worker waiting for the answer.

#include <functional>

#include "store/address_store.h"

namespace app {

void CallAddressStore(const std::function<void(store::AddressStore&)>& call);

// Runs `work` on the interface thread and waits for it; at once when already there.
void OnInterfaceThread(const std::function<void()>& work);

}  // namespace app
