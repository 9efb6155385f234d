/*
 * An istream whose buffer reads a descriptor from OpenRegularFile in 64 KiB blocks; Open closes
 * any previous file first, a failed read ends the data as at end of file and shows only in
 * ReadFailed, and seeking drops the buffered block so the next read starts at the new position.
 */
#include "settings/regular_file_stream.h"

#include <fcntl.h>

#include <cstdint>
#include <cstdio>

#include "settings/file_io.h"

namespace settings {

// The base gets no buffer because buffer_ is built only after it; the buffer is attached here,
// once it exists.
RegularFileStream::RegularFileStream() : std::istream(nullptr) { rdbuf(&buffer_); }

RegularFileStream::~RegularFileStream() { Close(); }

OpenedFile RegularFileStream::Open(const std::string& path) {
  Close();
  const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  if (opened.status == OpenStatus::kOpened) {
    buffer_.fd = opened.fd;
    clear();
  } else {
    setstate(std::ios_base::failbit);
  }
  return opened;
}

void RegularFileStream::Close() {
  if (buffer_.fd >= 0) file_io::Close(buffer_.fd);
  buffer_.fd = -1;
  buffer_.Reset();
}

RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd < 0) return traits_type::eof();
  const int64_t n = file_io::Read(fd, block.data(), block.size());
  if (n < 0) readFailed = true;
  if (n <= 0) return traits_type::eof();
  setg(block.data(), block.data(), block.data() + n);
  return traits_type::to_int_type(*gptr());
}

RegularFileStream::Buffer::pos_type RegularFileStream::Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                                       std::ios_base::openmode which) {
  if (fd < 0 || !(which & std::ios_base::in)) return pos_type(off_type(-1));
  int64_t target = off;
  int whence = SEEK_SET;
  if (dir == std::ios_base::cur) {
    // The file position is past what the buffer still holds.
    const int64_t at = file_io::Seek(fd, 0, SEEK_CUR);
    if (at < 0) return pos_type(off_type(-1));
    // Example: after a full block the descriptor is at 65536; with 100 bytes still unread the
    // logical position is 65436, plus off.
    target = at - (egptr() - gptr()) + off;
  } else if (dir == std::ios_base::end) {
    whence = SEEK_END;
  }
  const int64_t result = file_io::Seek(fd, target, whence);
  if (result < 0) return pos_type(off_type(-1));
  // An empty get area makes the next read call underflow at the new position.
  setg(block.data(), block.data(), block.data());
  return pos_type(result);
}

RegularFileStream::Buffer::pos_type RegularFileStream::Buffer::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace settings
