// Day numbers: dates are kept as 2-byte signed integers counting days from
// 01/01/2000 (day 0). Dates are shown and typed as 8-character MM/DD/YY texts;
// two-digit years 50-99 are 1950-1999 and 00-49 are 2000-2049, so every date
// that can be typed lies in -18262 (01/01/1950) .. 18262 (12/31/2049). The
// empty date -18263 is the day just before that window: no typed date ever
// gives it, and it is shown as 8 blanks.
#pragma once

#include <string>
#include <string_view>

namespace qm {

constexpr int kEmptyDate = -18263;
constexpr int kFirstDay = -18262;  // 01/01/1950
constexpr int kLastDay = 18262;    // 12/31/2049

// "MM/DD/YY" (or "MMDDYY") to a day number. Status 0 when the text is a real
// date; 1 otherwise (days untouched). Eight blanks give the empty date and
// status 0.
int DateToDays(std::string_view text, int& days);
// The inverse: text is set to 8 blanks first; a day number outside the window
// (the empty date among them) stays blank and gives status 1.
int DaysToDate(int days, std::string& text);

// Convenience forms.
std::string DaysToDate(int days);
bool ValidDate(std::string_view text);
// Today's date as MM/DD/YY from the system clock.
std::string TodayDate();

}  // namespace qm
