/*
 * Keeps the journal rows in journal.dat, where the row with Lfd n stands at byte (n − 1) × 1024,
 * so a row's number is its place. Copies of the program on the same file coordinate through
 * byte-range locks: an exclusive lock on one byte far behind any row orders appends, repairs and
 * takeovers, a writer locks its row exclusively and readers lock the rows they read shared.
 * Readers skip a place that does not decode or whose Lfd is not its own; only the last row, when
 * torn, is written over by the next append.
 */
#include "store/file/journal_file.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "settings/file_io.h"
#include "settings/folders.h"
#include "settings/output_file.h"
#include "settings/regular_file.h"
#include "store/file/file_error.h"
#include "store/file/range_io.h"
#include "text/cp1252_literal.h"

namespace store {

namespace {

using namespace text::literals;

// Beyond any row, like the record file's append lock.
constexpr uint64_t kAppendLockOffset = uint64_t{1} << 62;
constexpr unsigned kRetryMs = 500;
// Rows read per block: 256 × 1024 bytes in one buffer.
constexpr uint32_t kReadRows = 256;

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) settings::file_io::Close(fd);
  }
};

std::string ErrorOf(const std::string& path, int error) { return FileErrorText(path, ErrorCauseFromErrno(error)); }

}  // namespace

std::string JournalFilePath() { return GetDataFilePath("journal.dat"); }

// Read-only opens never create the file. When `missing` is given, a missing file only sets it,
// with no error text; otherwise it is an error like any other, and a path that is no regular file
// is reported as access denied.
int JournalFile::OpenFile(bool create, bool readOnly, std::string& error, bool* missing) {
  const int flags = readOnly ? O_RDONLY : (O_RDWR | (create ? O_CREAT : 0));
  const settings::OpenedFile opened = settings::OpenRegularFile(path_, flags);
  if (opened.status == settings::OpenStatus::kOpened) return opened.fd;
  if (opened.status == settings::OpenStatus::kMissing && missing) {
    *missing = true;
    return -1;
  }
  if (opened.status == settings::OpenStatus::kNotRegular) {
    error = FileErrorText(path_, kAccessDenied);
  } else {
    error = ErrorOf(path_, opened.error);
  }
  return -1;
}

bool JournalFile::LockAppend(int fd) {
  return range_io::RetryLock([&](int& e) { return range_io::TryLock(fd, kAppendLockOffset, 1, true, false, e); },
                             lockTimeoutMs_, kRetryMs);
}

// Rounds the length down to whole rows, then keeps the last whole row only if it decodes: with
// 3500 bytes the whole rows end at 3072, and the append goes to 3072, or to 2048 when the row
// there is torn. A failed read of that row keeps it.
uint64_t JournalFile::AppendOffset(int fd, uint64_t length) {
  uint64_t whole = length / kJournalRowBytes * kJournalRowBytes;
  if (whole == 0) return 0;
  // A copy killed in the middle of its write leaves at most its own row torn: the last one.
  uint8_t bytes[kJournalRowBytes];
  JournalRow row;
  int error = 0;
  size_t got = 0;
  const uint64_t last = whole - kJournalRowBytes;
  if (range_io::ReadAt(fd, last, bytes, kJournalRowBytes, error, &got) && got == kJournalRowBytes &&
      !DecodeJournalRow(bytes, row)) {
    return last;
  }
  return whole;
}

// The row is encoded once with Lfd 0 just to learn whether its texts fit, before the file is
// touched; the place, and so the Lfd, is chosen only under the append lock, so two copies never
// take the same place.
bool JournalFile::Append(JournalRow& row, std::string& error) {
  uint8_t bytes[kJournalRowBytes];
  row.lfd = 0;
  if (!EncodeJournalRow(row, bytes)) {
    error = std::string("Die Angaben des Formulars sind zu lang für eine Zeile des Journals."_cp);
    return false;
  }
  Descriptor file;
  file.fd = OpenFile(true, false, error);
  if (file.fd < 0) return false;
  if (!LockAppend(file.fd)) {
    error = FileErrorText(path_, kLockViolation);
    return false;
  }
  uint64_t length = 0;
  if (const int e = settings::file_io::FileSize(file.fd, length); e != 0) {
    error = ErrorOf(path_, e);
    return false;
  }
  const uint64_t offset = AppendOffset(file.fd, length);
  const uint32_t lfd = static_cast<uint32_t>(offset / kJournalRowBytes + 1);
  row.lfd = lfd;
  // Cannot fail here: only the Lfd differs from the encoding that just fitted.
  EncodeJournalRow(row, bytes);
  int e = 0;
  // Readers take shared locks on the rows they read: they see a new row whole or not yet.
  const bool locked = range_io::RetryLock(
      [&](int& le) { return range_io::TryLock(file.fd, offset, kJournalRowBytes, true, false, le); }, lockTimeoutMs_,
      kRetryMs);
  bool ok = locked && range_io::WriteAt(file.fd, offset, bytes, kJournalRowBytes, e);
  // Bytes behind the new row are the torn rest of an earlier write: with 3500 bytes and the row
  // written at 2048, the file is cut to 3072.
  if (ok && length > offset + kJournalRowBytes) {
    e = settings::file_io::Truncate(file.fd, offset + kJournalRowBytes);
    ok = e == 0;
  }
  if (ok) {
    e = settings::file_io::FlushData(file.fd);
    ok = e == 0;
  }
  if (!ok) {
    // Back to the old length: what a full disk let through of the row is gone again.
    if (settings::file_io::Truncate(file.fd, length) == 0) settings::file_io::FlushData(file.fd);
    // A lock violation is reported when the row lock was never got, otherwise the errno; Lfd 0
    // tells the caller the row has no number.
    error = locked ? ErrorOf(path_, e) : FileErrorText(path_, kLockViolation);
    row.lfd = 0;
  }
  int ignored = 0;
  // The row lock is dropped before the append lock, and only if it was taken.
  if (locked) range_io::TryLock(file.fd, offset, kJournalRowBytes, false, false, ignored);
  range_io::TryLock(file.fd, kAppendLockOffset, 1, false, false, ignored);
  return ok;
}

// Reads places first up to end (counted from 0) in blocks of at most 256 rows; each block is
// locked shared only for its read, so `visit` runs with no lock held. `visit` returning false ends
// the read with success.
bool JournalFile::ReadPlaces(int fd, uint64_t first, uint64_t end, const std::function<bool(const JournalRow&)>& visit,
                             std::string& error, bool numbersOnly) {
  const auto decode = numbersOnly ? DecodeJournalRowNumbers : DecodeJournalRow;
  std::unique_ptr<uint8_t[]> block(new uint8_t[kReadRows * kJournalRowBytes]);
  JournalRow row;
  for (uint64_t start = first; start < end; start += kReadRows) {
    const uint64_t count = std::min<uint64_t>(kReadRows, end - start);
    const uint64_t offset = start * kJournalRowBytes;
    const size_t bytes = static_cast<size_t>(count * kJournalRowBytes);
    int e = 0;
    if (!range_io::RetryLock([&](int& le) { return range_io::TryLock(fd, offset, bytes, true, true, le); },
                             lockTimeoutMs_, kRetryMs)) {
      error = FileErrorText(path_, kLockViolation);
      return false;
    }
    size_t got = 0;
    const bool read = range_io::ReadAt(fd, offset, block.get(), bytes, e, &got);
    int ignored = 0;
    range_io::TryLock(fd, offset, bytes, false, true, ignored);
    if (!read) {
      error = ErrorOf(path_, e);
      return false;
    }
    // The file may be shorter than when `end` was taken: only the whole rows actually read are
    // looked at.
    for (uint64_t i = 0; i < count && (i + 1) * kJournalRowBytes <= got; ++i) {
      if (decode(block.get() + i * kJournalRowBytes, row) && row.lfd == start + i + 1 && !visit(row)) return true;
    }
  }
  return true;
}

bool JournalFile::OpenForReading(int& fd, uint64_t& places, bool& missing, std::string& error) {
  places = 0;
  fd = OpenFile(false, true, error, &missing);
  if (missing) return true;
  if (fd < 0) return false;
  uint64_t length = 0;
  if (const int e = settings::file_io::FileSize(fd, length); e != 0) {
    error = ErrorOf(path_, e);
    return false;
  }
  places = length / kJournalRowBytes;
  return true;
}

bool JournalFile::Read(const std::function<void(const JournalRow&)>& visit, std::string& error) {
  bool missing = false;
  Descriptor file;
  uint64_t rows = 0;
  if (!OpenForReading(file.fd, rows, missing, error)) return false;
  if (missing) return true;
  return ReadPlaces(
      file.fd, 0, rows,
      [&](const JournalRow& row) {
        visit(row);
        return true;
      },
      error);
}

// Carries on from an earlier count: `count` holds the places passed, the open rows and their
// cents, and the checksum of the last place passed. With 10 places counted and 12 now, only places
// 10 and 11 are read if place 9 still has that checksum; otherwise, or with fewer than 10 places
// now, counting starts again at place 0.
bool JournalFile::CountOpen(OpenCount& count, std::string& error) {
  bool missing = false;
  Descriptor file;
  uint64_t places = 0;
  if (!OpenForReading(file.fd, places, missing, error)) return false;
  if (missing) {
    count = {};
    return true;
  }
  // The checksum of the whole row at `place` (which leaves its state out), 0 for none.
  const auto checksumAt = [&](uint64_t place) -> uint32_t {
    uint8_t bytes[kJournalRowBytes];
    JournalRow row;
    int e = 0;
    size_t got = 0;
    if (!range_io::ReadAt(file.fd, place * kJournalRowBytes, bytes, kJournalRowBytes, e, &got) ||
        got != kJournalRowBytes || !DecodeJournalRowNumbers(bytes, row) || row.lfd != place + 1)
      return 0;
    uint32_t crc = 0;
    std::memcpy(&crc, bytes + kJournalRowBytes - 8, sizeof crc);
    // 0 stands for no whole row, so a real checksum of 0 is kept as 1.
    return crc == 0 ? 1 : crc;
  };
  OpenCount next = count;
  // The last row counted must still stand where it stood: another file put in the place of the
  // counted one (migrate) or a file cut shorter is counted again from its first row.
  if (next.places > places || (next.places > 0 && checksumAt(next.places - 1) != next.lastChecksum)) next = {};
  // Past the last whole row: a torn one at the end may be whole by now, written over by an append.
  if (!ReadPlaces(
          file.fd, next.places, places,
          [&](const JournalRow& row) {
            if (row.state == PaymentState::kOpen) {
              ++next.rows;
              next.cents += row.amountCents;
            }
            // Jumps to the Lfd of the whole row just read, so a damaged place before it is not
            // read again.
            next.places = row.lfd;
            return true;
          },
          error, true)) {
    return false;
  }
  next.lastChecksum = next.places > 0 ? checksumAt(next.places - 1) : 0;
  count = next;
  return true;
}

// Visits the rows whose time lies in [from, to). A binary search finds the first place whose row
// is not before from minus a day; the read then runs until a row's time reaches to plus a day.
// With from 1000 and to 2000, the search looks for times from −85400 on and the read stops at
// 88400.
bool JournalFile::ReadRange(int64_t from, int64_t to, const std::function<void(const JournalRow&)>& visit,
                            std::string& error) {
  // Rows follow the order of their appends; two copies that took their time before waiting for
  // each other's lock may stand a few seconds out of order. A day's margin on both sides finds
  // them.
  constexpr int64_t kOrderSlack = 24 * 60 * 60;
  bool missing = false;
  Descriptor file;
  uint64_t rows = 0;
  if (!OpenForReading(file.fd, rows, missing, error)) return false;
  if (missing) return true;
  // The time of the row at `place`; false for a row that is not whole (it takes no part).
  const auto timeAt = [&](uint64_t place, int64_t& time) {
    uint8_t bytes[kJournalRowBytes];
    JournalRow row;
    int e = 0;
    size_t got = 0;
    if (!range_io::ReadAt(file.fd, place * kJournalRowBytes, bytes, kJournalRowBytes, e, &got) ||
        got != kJournalRowBytes || !DecodeJournalRow(bytes, row) || row.lfd != place + 1)
      return false;
    time = row.time;
    return true;
  };
  // Clamped so that from or to near the ends of int64 cannot overflow.
  const int64_t low = from > INT64_MIN + kOrderSlack ? from - kOrderSlack : INT64_MIN;
  const int64_t high = to < INT64_MAX - kOrderSlack ? to + kOrderSlack : INT64_MAX;
  uint64_t lo = 0, hi = rows;
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    uint64_t place = mid;
    int64_t time = 0;
    while (place < hi && !timeAt(place, time)) ++place;
    // A place that is not whole has no time; the next whole one within [mid, hi) stands in for it,
    // and with none the upper half is dropped.
    if (place == hi) {
      hi = mid;
    } else if (time < low) {
      // Every row up to `place` lies before `low`, so the search moves past it, not just past mid.
      lo = place + 1;
    } else {
      hi = mid;
    }
  }
  return ReadPlaces(
      file.fd, lo, rows,
      [&](const JournalRow& row) {
        // The first row at or past `high` ends the read; rows between `to` and `high` are read but
        // not visited.
        if (row.time >= high) return false;
        if (row.time >= from && row.time < to) visit(row);
        return true;
      },
      error);
}

// Rewrites only the six state bytes, which the checksum leaves out, under an exclusive lock on the
// row. A missing file, Lfd 0, a place behind the end, or bytes that are no whole row with that Lfd
// give kNoSuchRow; a whole row whose state is kNone gives kNoPayment and is not written.
JournalFile::StateResult JournalFile::SetState(uint32_t lfd, PaymentState state, int32_t paidDate, std::string& error) {
  bool missing = false;
  Descriptor file;
  file.fd = OpenFile(false, false, error, &missing);
  if (missing) return StateResult::kNoSuchRow;
  if (file.fd < 0 || lfd == 0) return file.fd < 0 ? StateResult::kFailed : StateResult::kNoSuchRow;
  const uint64_t offset = uint64_t{lfd - 1} * kJournalRowBytes;
  if (!range_io::RetryLock(
          [&](int& le) { return range_io::TryLock(file.fd, offset, kJournalRowBytes, true, false, le); },
          lockTimeoutMs_, kRetryMs)) {
    error = FileErrorText(path_, kLockViolation);
    return StateResult::kFailed;
  }
  uint8_t bytes[kJournalRowBytes];
  JournalRow row;
  int e = 0;
  size_t got = 0;
  StateResult result = StateResult::kNoSuchRow;
  if (!range_io::ReadAt(file.fd, offset, bytes, kJournalRowBytes, e, &got)) {
    error = ErrorOf(path_, e);
    result = StateResult::kFailed;
  } else if (got == kJournalRowBytes && DecodeJournalRow(bytes, row) && row.lfd == lfd &&
             row.state == PaymentState::kNone) {
    result = StateResult::kNoPayment;
  } else if (got == kJournalRowBytes && DecodeJournalRow(bytes, row) && row.lfd == lfd) {
    uint8_t stateBytes[kJournalStateBytes];
    EncodeJournalState(state, paidDate, stateBytes);
    if (range_io::WriteAt(file.fd, offset + kJournalStateOffset, stateBytes, kJournalStateBytes, e) &&
        (e = settings::file_io::FlushData(file.fd)) == 0) {
      result = StateResult::kDone;
    } else {
      error = ErrorOf(path_, e);
      result = StateResult::kFailed;
    }
  }
  int ignored = 0;
  range_io::TryLock(file.fd, offset, kJournalRowBytes, false, false, ignored);
  return result;
}

// Read-only without `repair`; with it the append lock is held, so no append runs while the torn
// end is cut. With 3500 bytes and a whole last row, end is 3072 and 428 bytes count as torn; with
// a torn row at 2048 it is 1452. Every place before end that fails is listed by its Lfd in
// `damaged`.
bool JournalFile::Check(bool repair, CheckResult& result, std::string& error) {
  result = CheckResult{};
  Descriptor file;
  file.fd = OpenFile(false, !repair, error, &result.missing);
  if (result.missing) return true;
  if (file.fd < 0) return false;
  if (repair && !LockAppend(file.fd)) {
    error = FileErrorText(path_, kLockViolation);
    return false;
  }
  uint64_t length = 0;
  if (const int e = settings::file_io::FileSize(file.fd, length); e != 0) {
    error = ErrorOf(path_, e);
    return false;
  }
  const uint64_t end = AppendOffset(file.fd, length);
  result.tornBytes = length - end;
  std::unique_ptr<uint8_t[]> block(new uint8_t[kReadRows * kJournalRowBytes]);
  JournalRow row;
  const uint64_t rows = end / kJournalRowBytes;
  for (uint64_t first = 0; first < rows; first += kReadRows) {
    const uint64_t count = std::min<uint64_t>(kReadRows, rows - first);
    int e = 0;
    if (!range_io::ReadAt(file.fd, first * kJournalRowBytes, block.get(), count * kJournalRowBytes, e)) {
      error = ErrorOf(path_, e);
      return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
      if (DecodeJournalRow(block.get() + i * kJournalRowBytes, row) && row.lfd == first + i + 1) {
        ++result.rows;
      } else {
        result.damaged.push_back(static_cast<uint32_t>(first + i + 1));
      }
    }
  }
  if (repair && result.tornBytes > 0) {
    int e = settings::file_io::Truncate(file.fd, end);
    if (e == 0) e = settings::file_io::FlushData(file.fd);
    if (e != 0) {
      error = ErrorOf(path_, e);
      return false;
    }
    result.repaired = true;
  }
  int ignored = 0;
  if (repair) range_io::TryLock(file.fd, kAppendLockOffset, 1, false, false, ignored);
  return true;
}

// Writes the source's rows into a new temporary file and puts it in place of the journal only at
// the end. Rows must come as Lfd 1, 2, 3 … without a gap, since each row's place is its number; a
// gap, a row too long, a failed write or a failed source discards the temporary and leaves taken
// at 0.
bool JournalFile::TakeOver(const RowSource& source, uint64_t& taken, std::string& error) {
  taken = 0;
  settings::OutputFile out;
  if (out.CreateDataFile(path_) != settings::OutputStatus::kOk) {
    error = ErrorOf(out.TempPath().empty() ? path_ : out.TempPath(), out.Error());
    return false;
  }
  uint8_t bytes[kJournalRowBytes];
  bool failed = false;
  const bool read = source(
      [&](const JournalRow& row) {
        if (failed) return;
        if (row.lfd != taken + 1) {
          error = std::string(
                      "Die Nummern (Lfd) der Zeilen haben Lücken; im Journal der Datei steht jede Zeile an "
                      "der Stelle ihrer Nummer. Es fehlt die Zeile "_cp) +
                  std::to_string(taken + 1) + ".";
          failed = true;
          return;
        }
        if (!EncodeJournalRow(row, bytes)) {
          error = std::string("Die Zeile "_cp) + std::to_string(row.lfd) +
                  std::string(" ist zu lang für eine Zeile des Journals."_cp);
          failed = true;
          return;
        }
        if (!out.Write(bytes, kJournalRowBytes)) failed = true;
        ++taken;
      },
      error);
  if (!read || failed) {
    if (out.Failed()) error = ErrorOf(out.TempPath(), out.Error());
    out.Discard();
    taken = 0;
    return false;
  }
  // Only over a file without rows, and none appended while the new one is put in its place.
  bool missing = false;
  std::string openError;
  Descriptor old;
  old.fd = OpenFile(false, false, openError, &missing);
  if (!missing && old.fd < 0) {
    error = openError;
    out.Discard();
    taken = 0;
    return false;
  }
  uint64_t size = 0;
  // An existing journal is replaced only while empty and while its append lock is held, so no
  // append can land in the old file during the swap.
  if (old.fd >= 0 && (!LockAppend(old.fd) || settings::file_io::FileSize(old.fd, size) != 0 || size != 0)) {
    error = size != 0 ? std::string("Das Journal der Datei enthält schon Zeilen."_cp)
                      : FileErrorText(path_, kLockViolation);
    out.Discard();
    taken = 0;
    return false;
  }
  const settings::OutputStatus committed = missing ? out.CommitAsNew() : out.Commit();
  if (committed != settings::OutputStatus::kOk) {
    error = ErrorOf(path_, out.Error());
    taken = 0;
    return false;
  }
  return true;
}

}  // namespace store
