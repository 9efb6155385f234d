#pragma once
// A big journal written quickly for the benchmarks and for looking at a long list: whole rows of
// every kind and state, appended in time order over a number of days that end today, written in
// large blocks instead of one locked append per row.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "store/file/journal.h"
#include "text/cp1252_literal.h"

namespace bench {

inline store::JournalRow GeneratedRow(uint32_t i) {
  using namespace text::literals;
  static constexpr std::string_view kNames[] = {"Müller GmbH"_cp, "Frau Jäger"_cp,     "Bäckerei Groß"_cp,
                                                "Otto Normal",    "Zander & Söhne"_cp, "Ärztehaus Nord"_cp,
                                                "Weber KG",       "Hans Schmidt"};
  store::JournalRow row;
  row.lfd = i + 1;
  row.workstation = i % 3 == 0 ? "kasse-2" : "lager";
  row.kind = static_cast<int>(i % 5);
  row.name = std::string(kNames[i % 8]);
  row.name2 = "Kunde " + std::to_string(i % 977);
  row.strasse = "Lindenweg " + std::to_string(i % 211);
  row.stadt = std::to_string(10000 + i % 89999) + " Musterstadt";
  row.land = i % 17 == 0 ? std::string("Österreich"_cp) : std::string();
  row.verwendung = "Bestellung " + std::to_string(100000 + i);
  row.verwendung2 = "Kunde " + std::to_string(i % 5000);
  row.datum = "18.12.2026";
  const bool payment = row.kind == 0 || row.kind == 1 || row.kind == 4;
  row.amountCents = row.kind == 3 ? 0 : 1999 + i % 100000;
  row.feeCents = row.kind == 1 ? 200 : 0;
  row.totalCents = row.amountCents + row.feeCents;
  row.output = "Buero";
  row.jobId = static_cast<int32_t>(i + 1);
  // The older a row, the likelier its money came in.
  row.state = !payment ? store::PaymentState::kNone
                       : (i % 7 == 0 ? store::PaymentState::kOpen
                                     : (i % 11 == 0 ? store::PaymentState::kReturned : store::PaymentState::kPaid));
  if (row.state == store::PaymentState::kPaid || row.state == store::PaymentState::kReturned) row.paidDate = 20261218;
  if (row.kind == 2 && i > 0) row.parcelLfd = i;
  return row;
}

// Writes `rows` rows to `path` (replacing it), `rowsPerDay` a day, the last ones today. False
// when the file cannot be written.
inline bool WriteGeneratedJournal(const std::string& path, uint32_t rows, uint32_t rowsPerDay) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  const uint32_t days = (rows + rowsPerDay - 1) / rowsPerDay;
  const int64_t first = now - static_cast<int64_t>(days - 1) * 86400 - 3600;
  const double step = 86400.0 / rowsPerDay;
  std::vector<uint8_t> block;
  block.reserve(1u << 23);
  uint8_t bytes[store::kJournalRowBytes];
  bool ok = true;
  for (uint32_t i = 0; i < rows && ok; ++i) {
    store::JournalRow row = GeneratedRow(i);
    // Within a day the rows fill the hour before now's time of day, so today's rows are all past.
    row.time =
        first + static_cast<int64_t>(i / rowsPerDay) * 86400 + static_cast<int64_t>((i % rowsPerDay) * step / 24.0);
    if (!store::EncodeJournalRow(row, bytes)) return false;
    block.insert(block.end(), bytes, bytes + sizeof bytes);
    if (block.size() >= (1u << 23) || i + 1 == rows) {
      ok = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
      block.clear();
    }
  }
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace bench
