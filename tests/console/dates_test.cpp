// Day numbers: the origin, the century window, the empty date and the
// round trip of every date that can be typed.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/dates.h"

namespace qm {
namespace {

TEST(Dates, OriginWindowAndEmptyDate) {
  struct Case {
    const char* text;
    int days;
  };
  // Two-digit years 50 to 99 mean 1950 to 1999 and 00 to 49 mean 2000 to 2049. For 12/22/26, 26 *
  // 365 + 7 leap days + 355 days into the year = 9852.
  for (const Case& c :
       {Case{"01/01/00", 0}, Case{"01/02/00", 1}, Case{"12/31/99", -1}, Case{"01/01/50", kFirstDay},
        Case{"12/31/49", kLastDay}, Case{"03/01/00", 60}, Case{"12/22/26", 9852},
        Case{"122226", 9852}, Case{"1/2/00", 1}, Case{"        ", kEmptyDate}}) {
    // A start value that no row expects shows that the result was really written, even when it is
    // 0.
    int days = 12345;
    EXPECT_EQ(DateToDays(c.text, days), 0) << c.text;
    EXPECT_EQ(days, c.days) << c.text;
  }
  // The empty date sits one day before the window, so no real date can share its number.
  EXPECT_EQ(kEmptyDate, kFirstDay - 1);
  std::string text = "XXXXXXXX";
  // Blank text converts to a day number with 0, but the way back returns 1 and still overwrites
  // the text with blanks.
  EXPECT_EQ(DaysToDate(kEmptyDate, text), 1);
  EXPECT_EQ(text, "        ") << "the empty date shows blank";
  EXPECT_EQ(DaysToDate(kLastDay + 1, text), 1);
  EXPECT_EQ(text, "        ");
}

TEST(Dates, ImpossibleDatesLeaveTheDayNumber) {
  for (const char* text : {"02/29/23", "02/30/24", "13/01/24", "00/10/24", "04/31/24", "04/00/24",
                           "1/1/2000", "0315", "03-15-24", "03/15/2a", "031524 x", "//"}) {
    // A refused date has to leave the caller's previous value untouched.
    int days = 777;
    EXPECT_EQ(DateToDays(text, days), 1) << text;
    EXPECT_EQ(days, 777) << text;
  }
  int days = 0;
  EXPECT_EQ(DateToDays("02/29/24", days), 0) << "2024 is a leap year";
  EXPECT_EQ(DateToDays("02/29/00", days), 0) << "2000 is a leap year";
}

TEST(Dates, EveryDayOfTheWindowRoundTrips) {
  std::string previous;
  for (int day = kFirstDay; day <= kLastDay; ++day) {
    std::string text;
    ASSERT_EQ(DaysToDate(day, text), 0) << day;
    ASSERT_EQ(text.size(), 8u);
    int back = 0;
    ASSERT_EQ(DateToDays(text, back), 0) << text;
    ASSERT_EQ(back, day) << text;
    ASSERT_NE(text, previous);
    previous = text;
  }
}

// Adding 100 supplies the leading zero: 3 becomes 103, cut to 03.
TEST(FormatCount2, TwoDigitsOfTheCount) {
  EXPECT_EQ(FormatCount2(3), "03");
  EXPECT_EQ(FormatCount2(0), "00");
  EXPECT_EQ(FormatCount2(14), "14");
  EXPECT_EQ(FormatCount2(99), "99");
  EXPECT_EQ(FormatCount2(120), "20") << "the rightmost two digits of n + 100";
}

}  // namespace
}  // namespace qm
