#pragma once
// A small tmpfs mounted over a folder for the length of a test: a disk that really fills up or is
// really read-only, which stops root too (a folder without write permission does not). Needs the
// right to mount; Available() says whether the mount came about, and a test skips without it.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class SmallTmpfs {
 public:
  explicit SmallTmpfs(std::filesystem::path folder, size_t bytes = 64 * 1024) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_ = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool Available() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }

  // Writes a filler file until the disk refuses more, so no new file gets a single block.
  void Fill() const {
    std::ofstream out(folder_ / ".filler", std::ios::binary);
    const std::vector<char> block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
  }
  // Frees the space of Fill again.
  void Unfill() const { std::filesystem::remove(folder_ / ".filler"); }

  bool SetReadOnly(bool readOnly) const {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", flags, nullptr) == 0;
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};
