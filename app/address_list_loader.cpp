#include "app/address_list_loader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>

namespace app {
namespace {

// A screen of rows goes at once; then batches every so often, so that the view is not told of
// every row on its own and the reading is not slowed by the drawing.
constexpr size_t kFirstBatch = 64;
constexpr size_t kMaxBatch = 65536;
constexpr auto kBatchTime = std::chrono::milliseconds(100);
// The reading waits while this many batches are not yet taken: a store read faster than the
// list takes its rows is never held twice in memory.
constexpr size_t kBatchesAhead = 2;

}  // namespace

AddressListLoader::AddressListLoader(std::function<void(AddressRowBatch&&)> onRows,
                                     std::function<void(bool readWhole)> onDone, QObject* parent)
    : QObject(parent), onRows_(std::move(onRows)), onDone_(std::move(onDone)) {}

AddressListLoader::~AddressListLoader() { Stop(); }

void AddressListLoader::Start(store::AddressStore& addresses, std::string term) {
  worker_ = std::thread([this, &addresses, term = std::move(term)] {
    AddressRowBatch batch;
    size_t limit = kFirstBatch;
    auto handedOver = std::chrono::steady_clock::now();
    const bool readWhole = addresses.Search(term, [&](const store::Address& address) {
      if (stop_) return false;
      batch.Add(address);
      const auto now = std::chrono::steady_clock::now();
      if (batch.Size() >= limit || now - handedOver >= kBatchTime) {
        Push(std::move(batch), false, false);
        batch = AddressRowBatch();
        limit = kMaxBatch;
        handedOver = now;
      }
      return !stop_.load();
    });
    Push(std::move(batch), true, readWhole);
  });
}

void AddressListLoader::Push(AddressRowBatch&& batch, bool last, bool readWhole) {
  std::unique_lock lock(mutex_);
  taken_.wait(lock, [this] { return ready_.size() < kBatchesAhead || stop_; });
  if (!batch.Empty()) ready_.push_back(std::move(batch));
  if (last) {
    finished_ = true;
    readWhole_ = readWhole;
  }
  if (posted_) return;
  posted_ = true;
  QMetaObject::invokeMethod(this, &AddressListLoader::Deliver, Qt::QueuedConnection);
}

void AddressListLoader::Deliver() {
  std::vector<AddressRowBatch> batches;
  bool finished = false, readWhole = false;
  {
    std::lock_guard lock(mutex_);
    batches.swap(ready_);
    posted_ = false;
    finished = finished_;
    readWhole = readWhole_;
  }
  taken_.notify_all();
  if (stopping_ || reported_) return;
  for (AddressRowBatch& batch : batches) onRows_(std::move(batch));
  if (!finished) return;
  if (worker_.joinable()) worker_.join();
  reported_ = true;
  onDone_(readWhole);
}

void AddressListLoader::Stop() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  taken_.notify_all();
  stopping_ = true;
  // The reading may wait for an answer of this thread (a message box of the store).
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (finished_) break;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  }
  worker_.join();
}

}  // namespace app
