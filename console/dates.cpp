// Day numbers: days counted from 01/01/2000, for the two-digit years of the
// century window 1950-2049.
#include "console/dates.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

namespace qm {
namespace {

// DaysFromCivil gives the same number: 01/01/2000 has y = 1999, era 4, yoe 399, doy 306 and doe
// 146037, so 4 * 146097 + 146037 - 719468 = 10957.
constexpr int kOriginFromEpoch = 10957;  // 01/01/2000 counted from 01/01/1970

// Days since 01/01/1970 of a date of the proleptic Gregorian calendar.
int DaysFromCivil(int y, int m, int d) {
  // Years are counted from March here, which puts the leap day at the end of the year; January and
  // February belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // Integer division truncates toward zero, so the - 399 makes it round down for negative years
  // and keeps yoe within 0..399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Day of the March-based year, from 0: March 1 gives (0 + 2) / 5 = 0 and April 1 gives (153 + 2)
  // / 5 = 31.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year, month, day;
};

Civil CivilFromDays(int z) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. The last one matters only on the
  // final day of an era: doe 146096 gives 145999 / 365 = 399, where 146000 would give 400.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp + (mp < 10 ? 3 : -9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool LeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m indexes the table unchecked and must be 1..12; DateToDays tests the month before calling
  // this.
  return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::optional<int> Digits(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Month, day and two-digit year of "MM/DD/YY" (one-digit month and day
// allowed) or "MMDDYY".
std::optional<Civil> SplitDate(std::string_view t) {
  std::vector<std::string_view> parts;
  if (t.find('/') != std::string_view::npos) {
    std::size_t start = 0;
    for (std::size_t slash; (slash = t.find('/', start)) != std::string_view::npos;
         start = slash + 1)
      parts.push_back(t.substr(start, slash - start));
    parts.push_back(t.substr(start));
    // The year must have exactly two digits, so "1/2/03" passes and "1/2/3" does not. Empty parts,
    // as in "//25", get through here and are refused by Digits.
    if (parts.size() != 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 2)
      return std::nullopt;
  } else {
    if (t.size() != 6) return std::nullopt;
    parts = {t.substr(0, 2), t.substr(2, 2), t.substr(4, 2)};
  }
  const auto m = Digits(parts[0]), d = Digits(parts[1]), y = Digits(parts[2]);
  if (!m || !d || !y) return std::nullopt;
  return Civil{*y, *m, *d};
}

}  // namespace

int DateToDays(std::string_view text, int& days) {
  const auto t = Trim(text);
  if (t.empty()) {
    days = kEmptyDate;
    return 0;
  }
  const auto date = SplitDate(t);
  if (!date) return 1;
  const int year = date->year >= 50 ? 1900 + date->year : 2000 + date->year;
  if (date->month < 1 || date->month > 12) return 1;
  if (date->day < 1 || date->day > DaysInMonth(year, date->month)) return 1;
  days = DaysFromCivil(year, date->month, date->day) - kOriginFromEpoch;
  return 0;
}

int DaysToDate(int days, std::string& text) {
  text = "        ";
  // Within these limits the two printed year digits stand for one year only.
  if (days < kFirstDay || days > kLastDay) return 1;
  const Civil c = CivilFromDays(days + kOriginFromEpoch);
  char buf[40];  // wide enough for any int values
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", c.month, c.day, c.year % 100);
  text = buf;
  return 0;
}

std::string DaysToDate(int days) {
  std::string text;
  DaysToDate(days, text);
  return text;
}

// Blank text counts as valid, because DateToDays takes it as the empty date.
bool ValidDate(std::string_view text) {
  int days = 0;
  return DateToDays(text, days) == 0;
}

std::string TodayDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%m/%d/%y", &local);
  return buf;
}

}  // namespace qm
