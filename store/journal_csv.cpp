/*
 * Formats journal rows and their parts as text: money in cents as a comma decimal, times and days
 * in local time, and a whole row as one semicolon-separated CSV line. The small helpers are used
 * by JournalCsvRow and are also offered on their own, so the window and the export print amounts
 * and times the same way.
 */
#include "store/journal_csv.h"

#include <cstdio>
#include <ctime>

#include "text/cp1252_literal.h"
#include "text/csv_field.h"
#include "time/local_time.h"

namespace store {

namespace {

using namespace text::literals;

std::tm LocalParts(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  LocalTimeOf(t, parts);
  return parts;
}

// Zero and negative values give an empty column, so an unset Nummer, job, batch line or parcel
// leaves its field blank instead of printing 0.
std::string NumberOrEmpty(int64_t value) { return value > 0 ? std::to_string(value) : std::string(); }

}  // namespace

std::string JournalMoney(int64_t cents) {
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic keeps the smallest int64_t from overflowing; for example, -5
  // gives value 5, rest 5 and so "-0,05".
  const uint64_t value = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  const unsigned rest = static_cast<unsigned>(value % 100);
  return (negative ? "-" : "") + std::to_string(value / 100) + "," + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// Builds on JournalMoney and puts a dot before each group of three integer digits. For 123456789
// the plain text is "1234567,89": dots go after '1' (6 digits left) and '4' (3 left), giving
// "1.234.567,89 €".
std::string JournalMoneyShown(int64_t cents) {
  const std::string plain = JournalMoney(cents);
  const size_t comma = plain.find(',');
  // The sign is skipped so that no dot can be placed right after "-".
  const size_t first = plain[0] == '-' ? 1 : 0;
  std::string grouped = plain.substr(0, first);
  for (size_t i = first; i < comma; ++i) {
    grouped += plain[i];
    const size_t left = comma - i - 1;
    if (left > 0 && left % 3 == 0) grouped += '.';
  }
  return grouped + plain.substr(comma) + std::string(" €"_cp);
}

std::string JournalTimeText(int64_t seconds) {
  const std::tm parts = LocalParts(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &parts);
  return text;
}

// Packs the local calendar day as year*10000 + month*100 + day; tm_year counts from 1900 and
// tm_mon from 0.
int32_t JournalLocalDay(int64_t seconds) {
  const std::tm parts = LocalParts(seconds);
  return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::string JournalDayText(int32_t day) {
  if (day <= 0) return {};
  char text[16];
  // Takes the day, month and year back apart with the same factors JournalLocalDay uses.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day % 100, day / 100 % 100, day / 10000);
  return text;
}

std::string JournalCsvRow(const JournalRow& row) {
  using text::CsvTextField;
  // Columns must stay in the order of kJournalCsvHeader, which scripts rely on. Free texts go
  // through CsvTextField, while numbers and money are written bare.
  std::string line = std::to_string(row.lfd) + ";" + JournalTimeText(row.time) + ";" + CsvTextField(row.workstation) +
                     ";" + std::to_string(row.kind);
  for (const std::string* t :
       {&row.name, &row.name2, &row.strasse, &row.stadt, &row.land, &row.verwendung, &row.verwendung2, &row.datum})
    line += ";" + CsvTextField(*t);
  line += ";" + JournalMoney(row.amountCents) + ";" + JournalMoney(row.feeCents) + ";" + JournalMoney(row.totalCents);
  line += ";" + NumberOrEmpty(row.nummer);
  line += ";" + CsvTextField(row.output);
  line += ";" + NumberOrEmpty(row.jobId);
  line += ";" + std::string(PaymentStateText(row.state));
  line += std::string(";") + (row.toFile ? "Datei" : "Druck");
  line += ";" + CsvTextField(row.batchFile);
  line += ";" + NumberOrEmpty(row.batchLine);
  line += ";" + NumberOrEmpty(row.parcelLfd);
  line += ";" + JournalDayText(row.paidDate);
  line += ";" + NumberOrEmpty(row.reprintOf);
  return line + "\n";
}

}  // namespace store
