/*
 * Splits a date into month, quarter and year, and packs such values with zero amounts into the
 * payroll control block.
 */
#include "files/payroll.h"

#include <array>

namespace qm {

namespace {
constexpr std::array kFields = {prcontrol::kControlWord, prcontrol::kAmounts, prcontrol::kMonth,
                                prcontrol::kQuarter, prcontrol::kYear};
}  // namespace

const RecordLayout kPayrollControlLayout{"payroll-control", kPayrollControlLength, 0, kFields};

MonthQuarterYear MonthQuarterYearOf(std::string_view date) {
  MonthQuarterYear m;
  // A shorter text gives zeros for all three values.
  if (date.size() < 8) return m;
  m.month = static_cast<int>(DecimalValue(date.substr(0, 2)));
  m.year = static_cast<int>(DecimalValue(date.substr(6, 2)));
  // Integer division groups the months by three: month 11 gives 10 / 3 + 1 = 4.
  m.quarter = (m.month - 1) / 3 + 1;
  return m;
}

int PayrollControlBlock(const MonthQuarterYear& when, const AmountForm& form, std::string& block) {
  // Built aside from blanks, so the gaps between fields stay blank and the caller's block changes
  // only when every step returned 0.
  std::string made(kPayrollControlLength, ' ');
  int st = PutInt(made, prcontrol::kControlWord, 0);
  for (int i = 0; st == 0 && i < prcontrol::kAmounts.occurs; ++i)
    st = PutAmount(made, prcontrol::kAmounts, 0, form, i);
  if (st == 0) st = PutInt(made, prcontrol::kMonth, when.month);
  if (st == 0) st = PutInt(made, prcontrol::kQuarter, when.quarter);
  if (st == 0) st = PutInt(made, prcontrol::kYear, when.year);
  if (st == 0) block = std::move(made);
  return st;
}

}  // namespace qm
