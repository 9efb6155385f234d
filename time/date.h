#pragma once
// Calendar date and time of day with their German text forms ("07.01.2009", "8:05") and the
// packed 32-bit form in which records store a date.

#include <cstdint>
#include <string>
#include <string_view>

class CDate {
 public:
  CDate() = default;
  CDate(int32_t day, int32_t month, int32_t year) { Set(day, month, year); }

  // The empty date (no date).
  void Clear();
  // Today's local date; every part 0 when the local time cannot be obtained.
  void SetToday();
  // Sets the date when 1 <= day <= 31, 1 <= month <= 12 and 0 <= year <= 2100, else leaves it
  // unchanged and returns false. Years 0-20 mean 2000-2020, 21-99 mean 1921-1999.
  bool Set(int32_t day, int32_t month, int32_t year);
  // Like Set, but a day past the end of the month becomes the month's last day.
  bool SetClamped(int32_t day, int32_t month, int32_t year);
  // Every year divisible by 4 is a leap year (1900 and 2100 too).
  static int32_t DaysInMonth(int32_t month, int32_t year);
  // The day, but never past the end of its month.
  int32_t EffectiveDay() const;

  // "d.m.y", "d,m,y" or "d.m" (current year); only the first 10 characters count. A year of one
  // or two digits is one of the current century; a day the month does not have is refused.
  bool Parse(std::string_view text);
  // "dd.mm.yyyy", or the empty text for the empty date.
  std::string Format() const;
  // Format appended to `out`: for writers of many rows.
  void AppendFormatted(std::string& out) const;
  bool Equals(const CDate& other) const;
  // Strictly before the other date; the empty date is earlier than nothing.
  bool IsEarlier(const CDate& other) const;

  bool IsEmpty() const { return day_ <= 0; }
  int32_t Day() const { return day_; }
  int32_t Month() const { return month_; }
  int32_t Year() const { return year_; }

  // year << 16 | month << 8 | day (each cut to its bits); 0 for the empty date.
  uint32_t Pack() const;
  // 0 clears the date; any other value goes through Set, which ignores values out of range.
  void SetPacked(uint32_t packed);

 private:
  int32_t day_ = 0;
  int32_t month_ = 0;
  int32_t year_ = 0;
};

class CClockTime {
 public:
  CClockTime() = default;

  // The empty time: hour -1, minute 0.
  void Clear();
  // Valid for 0-23 and 0-59; hour -1 with minute 0 gives the empty time.
  bool Set(int32_t hour, int32_t minute);
  // "h:m", or a bare hour; the empty text gives the empty time.
  bool Parse(std::string_view text);
  bool Equals(const CClockTime& other) const;
  bool IsEarlier(const CClockTime& other) const;

  bool IsEmpty() const { return hour_ < 0; }
  int32_t Hour() const { return hour_; }
  int32_t Minute() const { return minute_; }

 private:
  int32_t hour_ = -1;
  int32_t minute_ = 0;
};
