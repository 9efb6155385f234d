/*
 * Writes, reads and removes the import marker in the layout its header describes. Begin keeps the
 * import's length and places in the object and puts their bytes on disk in one step; Load and Read
 * parse a marker back into the same fields for undoing; Covers reads only the header and the place
 * numbers straight from disk and leaves the fields alone. Every integer goes through the Put/Get
 * helpers byte by byte, least significant first, so the marker's byte order does not depend on the
 * machine.
 */
#include "store/file/import_journal.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "settings/file_io.h"
#include "settings/output_file.h"
#include "settings/regular_file.h"

namespace store {
namespace {

constexpr char kMagic[8] = {'B', 'V', 'I', 'M', 'P', 'J', '0', '1'};
// Far beyond any journal of a real file (100 000 reused places of 344 bytes are 35 MB).
constexpr size_t kMaxJournalBytes = size_t{1} << 30;

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
}
// Measures the room left as size minus pos, which callers keep at or below size, and moves pos
// only on success.
bool GetU32(const std::string& in, size_t& pos, uint32_t& v) {
  if (in.size() - pos < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[pos + i])) << (8 * i);
  pos += 4;
  return true;
}
bool GetU64(const std::string& in, size_t& pos, uint64_t& v) {
  if (in.size() - pos < 8) return false;
  v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in[pos + i])) << (8 * i);
  pos += 8;
  return true;
}

// 0 or errno.
int SyncFolderOf(const std::string& path) {
  // A bare file name has an empty parent path, so the current folder is flushed instead.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return settings::file_io::FlushFolder(folder.empty() ? "." : folder);
}

}  // namespace

std::string ImportJournalPath(const std::string& dataPath) { return dataPath + ".import"; }

bool ImportJournal::Exists() const {
  const settings::file_io::PathKind kind = settings::file_io::Examine(path_);
  return kind == settings::file_io::PathKind::kRegular || kind == settings::file_io::PathKind::kOther;
}

// The fields are set before the write, so they hold the new values even when Begin fails. Two
// places of 344 bytes give a 24-byte header and 2 × (4 + 344) = 696 more, 720 bytes in all.
bool ImportJournal::Begin(uint32_t recordSize, uint64_t length, std::vector<Place> places, int& error) {
  recordSize_ = recordSize;
  length_ = length;
  places_ = std::move(places);
  const std::string& path = path_;
  std::string bytes(kMagic, sizeof kMagic);
  PutU32(bytes, recordSize_);
  PutU64(bytes, length_);
  PutU32(bytes, static_cast<uint32_t>(places_.size()));
  for (const Place& place : places_) {
    PutU32(bytes, place.dnr);
    bytes += place.bytes;
  }
  // The one output routine: an exclusive temporary beside it, synced, then renamed into place.
  settings::OutputFile file;
  settings::OutputStatus status = file.CreateDataFile(path);
  if (status == settings::OutputStatus::kOk) {
    file.Write(bytes.data(), bytes.size());
    status = file.Commit();
  }
  if (status != settings::OutputStatus::kOk) {
    // Error 0 from the output file becomes EIO, so a failure always carries a nonzero error.
    error = file.Error() != 0 ? file.Error() : EIO;
    return false;
  }
  if (const int synced = SyncFolderOf(path); synced != 0) {
    // Without the marker safely on disk no row may be written.
    error = synced;
    settings::file_io::RemoveFile(path);
    return false;
  }
  return true;
}

bool ImportJournal::Covers(uint32_t dnr) const {
  const settings::OpenedFile opened = settings::OpenRegularFile(path_, O_RDONLY);
  if (opened.status == settings::OpenStatus::kMissing) return false;
  // A marker that exists but cannot be opened counts as covering every place.
  if (opened.status != settings::OpenStatus::kOpened) return true;
  const int fd = opened.fd;
  const auto readAt = [fd](uint64_t at, size_t size, std::string& out) {
    out.assign(size, '\0');
    return settings::file_io::ReadAt(fd, at, out.data(), size) == static_cast<int64_t>(size);
  };
  std::string header;
  size_t pos = sizeof kMagic;
  uint32_t recordSize = 0, count = 0;
  uint64_t length = 0;
  bool covers = true;
  if (readAt(0, sizeof kMagic + 16, header) && std::memcmp(header.data(), kMagic, sizeof kMagic) == 0 &&
      GetU32(header, pos, recordSize) && GetU64(header, pos, length) && GetU32(header, pos, count) && recordSize > 0) {
    // Places at or behind the old length are covered: with 344-byte records and an old length of
    // 3440, Dnr 10 starts at byte 3440 and is covered, while Dnr 9 is covered only if it is one of
    // the places.
    covers = uint64_t{dnr} * recordSize >= length;
    std::string number;
    for (uint32_t i = 0; i < count && !covers; ++i) {
      size_t at = 0;
      uint32_t placed = 0;
      // Place i's number sits at 24 + i × (4 + record size); a read that comes up short means a
      // cut marker and counts as covering.
      if (!readAt(header.size() + uint64_t{i} * (4 + recordSize), 4, number) || !GetU32(number, at, placed)) {
        covers = true;
        break;
      }
      covers = placed == dnr;
    }
  }
  settings::file_io::Close(fd);
  return covers;
}

ImportJournal::State ImportJournal::Load() {
  const State state = Read();
  // With no marker in place, a temporary beside it is taken as a marker still being written by an
  // import that died before any row, and removed.
  if (state == State::kNone) settings::file_io::RemoveFile(path_ + ".tmp");
  return state;
}

// The fields are cleared first, so kNone leaves no values of an earlier marker behind.
ImportJournal::State ImportJournal::Read() {
  recordSize_ = 0;
  length_ = 0;
  places_.clear();
  std::string bytes;
  const settings::ReadStatus status = settings::ReadRegularFile(path_, kMaxJournalBytes, bytes);
  if (status == settings::ReadStatus::kMissing) return State::kNone;
  if (status != settings::ReadStatus::kRead) return State::kDamaged;
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return State::kDamaged;
  size_t pos = sizeof kMagic;
  uint32_t count = 0;
  if (!GetU32(bytes, pos, recordSize_) || !GetU64(bytes, pos, length_) || !GetU32(bytes, pos, count) ||
      recordSize_ == 0) {
    return State::kDamaged;
  }
  // The rest must be exactly count places: with count 2 and record size 344 that is 696 bytes, and
  // one byte more or less is damage.
  if ((bytes.size() - pos) != uint64_t{count} * (4 + recordSize_)) return State::kDamaged;
  places_.resize(count);
  for (Place& place : places_) {
    // Left unchecked because the exact size test above leaves room for every number and record.
    GetU32(bytes, pos, place.dnr);
    place.bytes = bytes.substr(pos, recordSize_);
    pos += recordSize_;
  }
  return State::kFound;
}

bool ImportJournal::Remove(int& error) {
  const std::string& path = path_;
  // When the removal fails the folder is not flushed and the marker still stands.
  if (const int removed = settings::file_io::RemoveFile(path); removed != 0) {
    error = removed;
    return false;
  }
  if (const int synced = SyncFolderOf(path); synced != 0) {
    error = synced;
    return false;
  }
  return true;
}

}  // namespace store
