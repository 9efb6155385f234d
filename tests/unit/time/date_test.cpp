/*
 * Checks CDate, a day-month-year value that can be empty, and CClockTime, an hour-minute value
 * that can be empty, mostly through table-driven cases. Parse gets German dotted dates and H:MM
 * times, including malformed input, embedded NUL bytes and inputs of 100000 characters, and each
 * case compares the boolean result with what Format or Hour and Minute then report. Further tests
 * fix the range checks of Set, the every-fourth-year leap rule, ordering through IsEarlier, the
 * packed form and SetToday against the C library's local time. Expectations that depend on the
 * current year are built at run time.
 */
#include "time/date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Gives the current local year with four digits, so cases without a year, such as "5.3" becoming
// "05.03." followed by this year, stay right whenever the test runs.
int ThisYear() {
  const std::time_t now = std::time(nullptr);
  // The C library's own reading, independent of the one under test; the test runs on one thread.
  const std::tm local = *std::localtime(&now);
  // tm_year counts years since 1900, so a tm_year of 126 becomes 2026.
  return local.tm_year + 1900;
}

TEST(CDateParse, ReadsGermanDatesAndRejectsWhatItCannotRead) {
  const std::string thisYear = std::to_string(ThisYear());
  // expected "" means Parse returns false and leaves the date empty.
  const struct {
    std::string in;
    // The Format text after a successful Parse has a zero-padded day and month and a four-digit
    // year: "1.2.0" gives "01.02.2000" because short years are added to 2000, while "1.2.100"
    // keeps year 100.
    std::string out;
  } cases[] = {// A day the month does not have is refused, never moved to the month's last day.
               {"31.2.04", ""},
               {"29.2.04", "29.02.2004"},
               {"29.2.01", ""},
               {"1.13.05", ""},
               {"31.4.2015", ""},
               {"32.1.2015", ""},
               {"31.02.2026", ""},
               {"30.4.2015", "30.04.2015"},
               {"9999.1.15", ""},
               {"5.3", "05.03." + thisYear},
               {"12", ""},
               {"", ""},
               // One or two year digits are a year of this century.
               {"15.12.26", "15.12.2026"},
               {"1.1.26", "01.01.2026"},
               {"1,2,99", "01.02.2099"},
               {"1.2.20", "01.02.2020"},
               {"1.2.0", "01.02.2000"},
               {"1.2.2026", "01.02.2026"},
               {"1.2.2101", ""},
               {"1.2.2100", "01.02.2100"},
               {"1.2.100", "01.02.0100"},
               {"12..5.2010", "12.05.2010"},
               {".5.3.2010", "05.03.2010"},
               {"01.02.20153", "01.02.2015"},
               {"1.2.2015xyz", ""},
               {"15x.1.2015", ""},
               {"0.1.2015", ""},
               {"-1.1.2015", ""},
               {"1.0.2015", ""},
               {"1.2.-1", ""},
               {" 7 . 1 . 9", "07.01.2009"},
               {"...", ""},
               {".,.,1", ""},
               {"abc.def", ""},
               {"1.2.3.4", "01.02.2003"},
               {"1.99999999999", ""},
               {std::string("1\0.2.2015", 9), ""},
               {std::string("1.2\0"
                            "5",
                            5),
                "01.02." + thisYear},
               {std::string(100000, '7'), ""},
               {std::string(100000, '.'), ""},
               {"1." + std::string(100000, '2'), ""},
               {"\xFF\x80.\x01\x02", ""}};
  // Each case gets a fresh empty CDate; how a failed Parse treats a date that already holds a
  // value is checked in the next test.
  for (const auto& c : cases) {
    CDate date;
    // Parse must succeed exactly when a non-empty text is expected; the message shows only 20
    // characters because some inputs are 100000 bytes long.
    EXPECT_EQ(date.Parse(c.in), !c.out.empty()) << c.in.substr(0, 20);
    EXPECT_EQ(date.Format(), c.out) << c.in.substr(0, 20);
  }
}

TEST(CDateParse, FailureLeavesThePreviousDate) {
  CDate date(7, 1, 2009);
  // Month 13 is refused, and the date set in the constructor is what Format still shows.
  EXPECT_FALSE(date.Parse("1.13.05"));
  EXPECT_EQ(date.Format(), "07.01.2009");
}

TEST(CDate, SetChecksRangesButNotTheMonthLength) {
  CDate date;
  // Set accepts 31 February; only the separate ranges of day, month and year are checked.
  EXPECT_TRUE(date.Set(31, 2, 2015));
  EXPECT_EQ(date.Day(), 31);
  // Day keeps the stored 31, while EffectiveDay, Format and Equals clamp it to the month's last
  // day, which is 28 in 2015.
  EXPECT_EQ(date.EffectiveDay(), 28);
  EXPECT_EQ(date.Format(), "28.02.2015");
  EXPECT_TRUE(date.Equals(CDate(28, 2, 2015)));
  // Year 2101 is outside the accepted range, as for the Parse case "1.2.2101", and each refused
  // Set leaves the 31 from before.
  EXPECT_FALSE(date.Set(1, 1, 2101));
  EXPECT_FALSE(date.Set(0, 1, 2015));
  EXPECT_FALSE(date.Set(1, 13, 2015));
  EXPECT_EQ(date.Day(), 31);  // unchanged
}

TEST(CDate, DaysInMonthTreatsEveryFourthYearAsLeap) {
  // Only divisibility by four decides, so 1900, 2100 and even year 0 give February 29 days.
  EXPECT_EQ(CDate::DaysInMonth(2, 1900), 29);
  EXPECT_EQ(CDate::DaysInMonth(2, 2100), 29);
  EXPECT_EQ(CDate::DaysInMonth(2, 2015), 28);
  EXPECT_EQ(CDate::DaysInMonth(2, 0), 29);
  EXPECT_EQ(CDate::DaysInMonth(4, 2015), 30);
  EXPECT_EQ(CDate::DaysInMonth(12, 2015), 31);
}

TEST(CDate, FormatAndEmptyDate) {
  CDate date;
  // A default-constructed date is empty, and an empty date formats as an empty string, not as
  // zeros.
  EXPECT_TRUE(date.IsEmpty());
  EXPECT_EQ(date.Format(), "");
  date.Set(7, 1, 2009);
  EXPECT_EQ(date.Format(), "07.01.2009");
  date.Clear();
  EXPECT_EQ(date.Format(), "");
}

TEST(CDate, IsEarlier) {
  const struct {
    CDate a, b;
    // An empty date is earlier than nothing and nothing is earlier than it, so the comparison is
    // false in both directions and also between two empty dates.
    bool earlier;
  } cases[] = {{CDate(31, 12, 2014), CDate(1, 1, 2015), true},
               {CDate(1, 1, 2015), CDate(1, 1, 2015), false},
               {CDate(1, 1, 2015), CDate(31, 12, 2014), false},
               {CDate(1, 2, 2015), CDate(2, 2, 2015), true},
               {CDate(5, 1, 2015), CDate(1, 2, 2015), true},
               {CDate(), CDate(1, 1, 2015), false},
               {CDate(1, 1, 2015), CDate(), false},
               {CDate(), CDate(), false},
               // 31 February counts as the 28th.
               {CDate(31, 2, 2015), CDate(28, 2, 2015), false},
               {CDate(27, 2, 2015), CDate(31, 2, 2015), true}};
  for (const auto& c : cases) EXPECT_EQ(c.a.IsEarlier(c.b), c.earlier) << c.a.Format() << " " << c.b.Format();
}

TEST(CDate, PackedForm) {
  // Year in the upper 16 bits, month in bits 8 to 15, day in the low 8: 7 January 2009 packs to
  // 2009*65536 + 256 + 7 = 131662087.
  EXPECT_EQ(CDate(7, 1, 2009).Pack(), 2009u * 65536 + 1 * 256 + 7);
  EXPECT_EQ(CDate().Pack(), 0u);
  CDate date(7, 1, 2009);
  date.SetPacked(2015u << 16 | 3u << 8 | 12u);
  EXPECT_EQ(date.Format(), "12.03.2015");
  date.SetPacked(0xFFFFFFFFu);  // out of range: unchanged
  EXPECT_EQ(date.Format(), "12.03.2015");
  // Zero unpacks to the empty date, matching the empty date packing to 0 above.
  date.SetPacked(0);
  EXPECT_TRUE(date.IsEmpty());
}

TEST(CDate, SetTodayIsTheLocalDate) {
  // The expected values come from localtime, which CDate is not asked for, so both readings are
  // taken independently.
  const std::time_t now = std::time(nullptr);
  // The C library's own reading, independent of the one under test; the test runs on one thread.
  const std::tm local = *std::localtime(&now);
  CDate today;
  today.SetToday();
  EXPECT_EQ(today.Year(), local.tm_year + 1900);
  EXPECT_EQ(today.Month(), local.tm_mon + 1);
  EXPECT_EQ(today.Day(), local.tm_mday);
}

TEST(CClockTimeParse, ReadsHoursAndMinutes) {
  // hour -2 means Parse returns false (and the time stays empty).
  const struct {
    std::string in;
    // An hour of -1 expects success with Hour() reporting -1, the value that Set(-1, 0) also uses
    // for the empty time; unreadable parts such as "x" or "::" read as 0, while 24 hours, 60
    // minutes or 100000 digits fail.
    int hour, minute;
  } cases[] = {{"8:05", 8, 5},
               {"12:", 12, 0},
               {":30", 0, 0},
               {"24:00", -2, 0},
               {"25", -2, 0},
               {"", -1, 0},
               {"23:59", 23, 59},
               {"23:60", -2, 0},
               {"7", 7, 0},
               {"-1", -2, 0},
               {"-1:0", -1, 0},
               {"x", 0, 0},
               {"8:05:10", 8, 5},
               {"1:2:", 1, 2},
               {"::", 0, 0},
               {std::string("8\0:30", 5), 8, 0},
               {std::string(100000, '9'), -2, 0},
               {"1:" + std::string(100000, '5'), -2, 0},
               {"\x80\xFF:\x01", 0, 0}};
  for (const auto& c : cases) {
    CClockTime time;
    const bool ok = time.Parse(c.in);
    // Parse must fail exactly for the entries marked -2.
    EXPECT_EQ(ok, c.hour != -2) << c.in.substr(0, 20);
    if (ok) {
      EXPECT_EQ(time.Hour(), c.hour) << c.in.substr(0, 20);
      EXPECT_EQ(time.Minute(), c.minute) << c.in.substr(0, 20);
    } else {
      // A refused input leaves the fresh time empty rather than half set.
      EXPECT_TRUE(time.IsEmpty()) << c.in.substr(0, 20);
    }
  }
}

TEST(CClockTime, CompareAndEmptyTime) {
  CClockTime empty, midnight, later;
  ASSERT_TRUE(midnight.Set(0, 0));
  ASSERT_TRUE(later.Set(8, 5));
  // Unlike an empty CDate, an empty CClockTime counts as earlier than midnight.
  EXPECT_TRUE(empty.IsEarlier(midnight));
  EXPECT_TRUE(midnight.IsEarlier(later));
  EXPECT_FALSE(later.IsEarlier(later));
  EXPECT_TRUE(later.Equals(later));
  // Set(-1, 5) is refused and keeps 8:05, but Set(-1, 0) is accepted and empties the time.
  EXPECT_FALSE(later.Set(-1, 5));
  EXPECT_EQ(later.Hour(), 8);
  EXPECT_TRUE(later.Set(-1, 0));
  EXPECT_TRUE(later.IsEmpty());
}

}  // namespace
