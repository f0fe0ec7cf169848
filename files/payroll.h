// The payroll control block: block 2 of a new employee master file, made by
// the data-file utility when it creates the file. A 2-byte 0, 9 blanks, 26
// amounts of 0 in the 4-character form, the current month, quarter and year
// as 2-byte integers, 7 blanks. The keyed file services keep no raw blocks,
// so the block is the one record of the employee file under its own key
// number, apart from the employees' keys; it goes wherever the file goes.
#pragma once

#include <string>
#include <string_view>

#include "files/record.h"
#include "shared/convert.h"

namespace qm {

namespace prcontrol {
inline constexpr RecordField kControlWord{"controlWord", 1, 2, FieldForm::kInt2};
inline constexpr RecordField kAmounts{"amounts", 12, 4, FieldForm::kAmount4, 26, 4};
inline constexpr RecordField kMonth{"month", 116, 2, FieldForm::kInt2};
inline constexpr RecordField kQuarter{"quarter", 118, 2, FieldForm::kInt2};
inline constexpr RecordField kYear{"year", 120, 2, FieldForm::kInt2};
}  // namespace prcontrol
constexpr int kPayrollControlLength = 128;
constexpr int kPayrollControlKeyNo = 255;
extern const RecordLayout kPayrollControlLayout;

// Month, quarter and year (two digits) of a date "MM/DD/YY".
struct MonthQuarterYear {
  int month = 0;
  int quarter = 0;
  int year = 0;
};
MonthQuarterYear MonthQuarterYearOf(std::string_view date);

// The block for that month; status 6 (nothing made) when a value does not
// fit.
[[nodiscard]] int PayrollControlBlock(const MonthQuarterYear& when, const AmountForm& form,
                                      std::string& block);

}  // namespace qm
