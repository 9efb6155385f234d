#pragma once
// What this process has used so far, and the plain read every file benchmark is held against.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Processor time, user and system, in seconds.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak resident memory in kilobytes.
inline long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Starts the peak resident memory (VmHWM) anew, so that what was set up before is not part of
// the next measurement (Linux).
inline void ResetPeak() {
  const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)!write(fd, "5", 1);
  close(fd);
}

// The peak resident memory in kilobytes since the last ResetPeak (the whole run without one).
inline long PeakKilobytesSinceReset() {
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PeakKilobytes();
  char text[8192];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return PeakKilobytes();
  text[n] = '\0';
  const std::string status(text);
  const size_t at = status.find("VmHWM:");
  return at == std::string::npos ? PeakKilobytes() : std::stol(status.substr(at + 6));
}

// Reads a file once in pieces of `piece` bytes, as a scan of it would; a checksum of the pieces'
// first bytes, so the reads cannot be left out (0 for a file that cannot be read).
inline uint64_t ReadInPieces(const std::string& path, size_t piece) {
  std::vector<char> block(piece);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  uint64_t sum = 0;
  ssize_t n;
  while ((n = read(fd, block.data(), block.size())) > 0) sum += static_cast<uint8_t>(block[0]);
  close(fd);
  return sum;
}

}  // namespace bench
