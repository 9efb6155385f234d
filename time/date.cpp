/*
 * Holds a day, month and year set only through range checks, with short years mapped to full ones,
 * and reads and writes them as German dotted text and as a packed 32-bit value. A day past its
 * month's end may be stored, and EffectiveDay cuts it back for output and comparison. CClockTime
 * holds an hour and minute, with hour -1 meaning no time.
 */
#include "time/date.h"

#include <cstdio>
#include <ctime>

#include "text/cconv.h"
#include "time/local_time.h"

namespace {

// Texts are C strings where they come from: a zero byte ends them.
std::string_view UpToZero(std::string_view text) {
  const size_t zero = text.find('\0');
  return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// Returns 0 when the local time cannot be obtained; Parse then gives a day-and-month text year 0,
// which Set maps to 2000.
int32_t CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || !LocalTimeOf(now, local)) return 0;
  return local.tm_year + 1900;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One to four ASCII digits: no sign or inner blanks, and at most 9999.
bool IsNumber(std::string_view s) {
  if (s.empty() || s.size() > 4) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void CDate::Clear() { day_ = month_ = year_ = 0; }

void CDate::SetToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || !LocalTimeOf(now, local)) {
    Clear();
    return;
  }
  day_ = local.tm_mday;
  month_ = local.tm_mon + 1;
  year_ = local.tm_year + 1900;
}

// The day is checked only against 31, so 31 in April is kept and EffectiveDay shows 30. For years,
// 5 becomes 2005, 45 becomes 1945, and 100 to 2100 stay as given.
bool CDate::Set(int32_t day, int32_t month, int32_t year) {
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0 || year > 2100) return false;
  day_ = day;
  month_ = month;
  if (year <= 20) {
    year_ = year + 2000;
  } else if (year <= 99) {
    year_ = year + 1900;
  } else {
    year_ = year;
  }
  return true;
}

// DaysInMonth gets the year before Set maps it, which keeps the same leap rule because 1900 and
// 2000 are multiples of 4: 24 and 2024 both give February 29 days.
bool CDate::SetClamped(int32_t day, int32_t month, int32_t year) {
  if (month >= 1 && month <= 12) {
    const int32_t last = DaysInMonth(month, year);
    if (day > last) day = last;
  }
  return Set(day, month, year);
}

int32_t CDate::DaysInMonth(int32_t month, int32_t year) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An unknown month counts as 31 days, so kDays is never indexed outside its 12 entries.
  if (month < 1 || month > 12) return 31;
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

int32_t CDate::EffectiveDay() const {
  // Every month has at least 28 days, so days up to 28 need no lookup.
  if (day_ < 29) return day_;
  const int32_t last = DaysInMonth(month_ & 0xFF, year_);
  return day_ < last ? day_ : last;
}

bool CDate::Parse(std::string_view text) {
  // Splits at runs of dots or commas and trims blanks: " 5 ..3." gives 5 and 3, and a fourth piece
  // is never read.
  text = UpToZero(text).substr(0, 10);
  std::string_view pieces[3];
  size_t count = 0;
  size_t i = 0;
  while (i < text.size() && count < 3) {
    while (i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && text[i] != '.' && text[i] != ',') ++i;
    pieces[count++] = TrimBlanks(text.substr(start, i - start));
  }
  if (count < 2) return false;
  for (size_t p = 0; p < count; ++p) {
    if (!IsNumber(pieces[p])) return false;
  }
  const int32_t day = text::Atoi(pieces[0]);
  const int32_t month = text::Atoi(pieces[1]);
  int32_t year = CurrentYear();
  if (count == 3) {
    year = text::Atoi(pieces[2]);
    // "15.12.26" is typed meaning this century's year, not a year a hundred years ago.
    if (pieces[2].size() <= 2) year += CurrentYear() / 100 * 100;
  }
  // A day the month does not have is a typing error to be corrected, not the month's last day.
  if (month < 1 || month > 12 || day > DaysInMonth(month, year)) return false;
  return Set(day, month, year);
}

std::string CDate::Format() const {
  if (IsEmpty()) return {};
  char out[40];
  std::snprintf(out, sizeof out, "%02d.%02d.%04d", static_cast<int>(EffectiveDay()), static_cast<int>(month_ & 0xFF),
                static_cast<int>(year_));
  return out;
}

void CDate::AppendFormatted(std::string& out) const {
  if (IsEmpty()) return;
  const int32_t day = EffectiveDay(), month = month_ & 0xFF, year = year_;
  // What Set lets in; anything else as Format writes it.
  if (day > 99 || month > 99 || year < 0 || year > 9999) {
    out += Format();
    return;
  }
  // Fixed width: day 5, month 3 and year 987 give "05.03.0987", as %02d and %04d would.
  const char text[10] = {static_cast<char>('0' + day / 10),
                         static_cast<char>('0' + day % 10),
                         '.',
                         static_cast<char>('0' + month / 10),
                         static_cast<char>('0' + month % 10),
                         '.',
                         static_cast<char>('0' + year / 1000),
                         static_cast<char>('0' + year / 100 % 10),
                         static_cast<char>('0' + year / 10 % 10),
                         static_cast<char>('0' + year % 10)};
  out.append(text, sizeof text);
}

bool CDate::Equals(const CDate& other) const {
  // Compares effective days, so day 31 and day 30 of April are equal.
  return EffectiveDay() == other.EffectiveDay() && (month_ & 0xFF) == (other.month_ & 0xFF) && year_ == other.year_;
}

// True when the year is smaller, or the year is not larger and the month smaller, or neither year
// nor month is larger and the day smaller.
bool CDate::IsEarlier(const CDate& other) const {
  if (IsEmpty()) return false;
  const int32_t day = EffectiveDay(), otherDay = other.EffectiveDay();
  const int32_t month = month_ & 0xFF, otherMonth = other.month_ & 0xFF;
  if (day < otherDay && month <= otherMonth && year_ <= other.year_) return true;
  if (month < otherMonth && year_ <= other.year_) return true;
  return year_ < other.year_;
}

uint32_t CDate::Pack() const {
  if (IsEmpty()) return 0;
  // For example, day 15, month 3 and year 2010 (0x07DA) pack to 0x07DA030F.
  return (static_cast<uint32_t>(year_) & 0xFFFFu) << 16 | (static_cast<uint32_t>(month_) & 0xFFu) << 8 |
         (static_cast<uint32_t>(day_) & 0xFFu);
}

void CDate::SetPacked(uint32_t packed) {
  if (packed == 0) {
    Clear();
    return;
  }
  // A value Set refuses, such as a year over 2100, leaves the date as it was instead of clearing
  // it.
  Set(static_cast<int32_t>(packed & 0xFFu), static_cast<int32_t>((packed >> 8) & 0xFFu),
      static_cast<int32_t>(packed >> 16));
}

void CClockTime::Clear() {
  hour_ = -1;
  minute_ = 0;
}

// -1 with 0 is the one pair outside the ranges that is accepted, as the empty time.
bool CClockTime::Set(int32_t hour, int32_t minute) {
  if (hour == -1 && minute == 0) {
    Clear();
    return true;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  hour_ = hour;
  minute_ = minute;
  return true;
}

bool CClockTime::Parse(std::string_view text) {
  text = UpToZero(text);
  if (text.empty()) {
    Clear();
    return true;
  }
  const size_t colon = text.find(':');
  // Only a colon with text on both sides splits hour and minute; otherwise the whole text is read
  // as an hour with minute 0.
  if (colon != std::string_view::npos && colon != 0 && colon != text.size() - 1) {
    return Set(text::Atoi(text.substr(0, colon)), text::Atoi(text.substr(colon + 1)));
  }
  const int32_t hour = text::Atoi(text);
  if (hour < 0 || hour > 23) return false;
  hour_ = hour;
  minute_ = 0;
  return true;
}

bool CClockTime::Equals(const CClockTime& other) const { return hour_ == other.hour_ && minute_ == other.minute_; }

// The empty time, hour -1, is earlier than any set time.
bool CClockTime::IsEarlier(const CClockTime& other) const {
  return hour_ < other.hour_ || (hour_ == other.hour_ && minute_ < other.minute_);
}
