#include "platform/output_device.h"

namespace platform {
namespace {
// The PDF writer hands over many small pieces; one system call per piece would slow long batches.
constexpr size_t kBufferBytes = 256 * 1024;
}  // namespace

OutputDevice::OutputDevice(settings::OutputFile& file) : file_(file) {
  buffer_.reserve(kBufferBytes);
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

OutputDevice::~OutputDevice() { FlushAll(); }

qint64 OutputDevice::writeData(const char* data, qint64 size) {
  if (file_.Failed()) return -1;
  const auto n = static_cast<size_t>(size);
  if (buffer_.size() + n > kBufferBytes && !FlushAll()) return -1;
  if (n >= kBufferBytes) return file_.Write(data, n) ? size : -1;
  buffer_.insert(buffer_.end(), data, data + n);
  return size;
}

bool OutputDevice::FlushAll() {
  if (!buffer_.empty()) {
    file_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  return !file_.Failed();
}

}  // namespace platform
