#pragma once
// Byte-range locks and whole transfers at an offset on a descriptor, shared by every data file of
// the store (the record file, the journal). The locks belong to the open file: two opens in one
// process exclude each other too, and closing another descriptor of the file releases nothing.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace store::range_io {

// One attempt at a lock (exclusive, or shared when `shared`) or an unlock; errno in `error`.
bool TryLock(int fd, uint64_t offset, uint64_t count, bool lock, bool shared, int& error);

// Tries to take a lock until the time limit, waiting between attempts (retryMs, less under a
// shorter limit so that it still gets several tries).
template <typename TryOnce>
bool RetryLock(TryOnce tryOnce, unsigned timeoutMs, unsigned retryMs) {
  const unsigned wait = std::clamp(timeoutMs / 10, 1u, retryMs);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    int error = 0;
    if (tryOnce(error)) return true;
    // Anything but "held by someone else" will not go away by waiting.
    if (error != EAGAIN && error != EACCES) return false;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (waited.count() >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
}

// Reads up to `size` bytes at offset; fewer at the end of the file are no error (`got` says how
// many).
bool ReadAt(int fd, uint64_t offset, uint8_t* data, size_t size, int& error, size_t* got = nullptr);
// Writes all `size` bytes at offset; a write that stores nothing is a full disk.
bool WriteAt(int fd, uint64_t offset, const uint8_t* data, size_t size, int& error);

}  // namespace store::range_io
