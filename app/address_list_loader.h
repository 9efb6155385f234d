#pragma once
// Reads the addresses that hold a term on a thread of its own and hands them to the interface
// thread in batches as they come: the first rows at once, then a batch now and then, so that the
// list shows its first screen while a large store is still being read. Only this reading calls
// the store while it runs.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/address_list_model.h"
#include "store/address_store.h"

namespace app {

class AddressListLoader : public QObject {
 public:
  // onRows gets each batch and onDone whether the store was read to the end, both on the
  // interface thread (never after Stop).
  AddressListLoader(std::function<void(AddressRowBatch&&)> onRows, std::function<void(bool readWhole)> onDone,
                    QObject* parent = nullptr);
  ~AddressListLoader() override;

  void Start(store::AddressStore& addresses, std::string term);
  // Whether the reading has ended and been reported.
  bool Done() const { return reported_; }
  // Ends the reading early and waits for it; what it shows on the way is still answered.
  void Stop();

 private:
  void Push(AddressRowBatch&& batch, bool last, bool readWhole);
  void Deliver();

  std::function<void(AddressRowBatch&&)> onRows_;
  std::function<void(bool)> onDone_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable taken_;       // the interface thread took the batches
  std::vector<AddressRowBatch> ready_;  // guarded by mutex_, as the three below
  bool posted_ = false;
  bool finished_ = false;
  bool readWhole_ = false;
  bool reported_ = false;
  bool stopping_ = false;
};

}  // namespace app
