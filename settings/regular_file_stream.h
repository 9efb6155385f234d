#pragma once
// An input stream over a regular file opened with OpenRegularFile: for files read in pieces
// (order lists of any length) with the same guard as the whole-file reads.

#include <array>
#include <istream>
#include <streambuf>
#include <string>

#include "settings/regular_file.h"

namespace settings {

class RegularFileStream : public std::istream {
 public:
  RegularFileStream();
  ~RegularFileStream() override;
  RegularFileStream(const RegularFileStream&) = delete;
  RegularFileStream& operator=(const RegularFileStream&) = delete;

  // Opens `path` for reading; anything but kOpened leaves the stream closed and failed.
  OpenedFile Open(const std::string& path);
  bool IsOpen() const { return buffer_.fd >= 0; }
  void Close();
  // Whether a read of the file failed (the stream then ends there, as at the end of the file).
  bool ReadFailed() const { return buffer_.readFailed; }

 private:
  struct Buffer : std::streambuf {
    int fd = -1;
    bool readFailed = false;
    std::array<char, 64 * 1024> block{};
    void Reset() {
      setg(nullptr, nullptr, nullptr);
      readFailed = false;
    }

   protected:
    int_type underflow() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
  };
  Buffer buffer_;
};

}  // namespace settings
