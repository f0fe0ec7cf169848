/*
 * Runs the customer edit checks and the ageing label helpers directly, without a screen or a
 * company's files. Each check case starts from one customer known to pass, spoils one or more
 * fields and compares the failure that CheckCustomer returns, message and field number, with the
 * expected one. Tax codes are looked up through a function handed to the check, so a small local
 * function can answer for the tax file. The label tests work on a script string given in the test
 * itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "customers/birk.h"
#include "customers/birk_screens.h"
#include "files/customer.h"

namespace qm {
namespace {

using birk::CheckCustomer;

// A regular customer that passes every check; tax codes 0 and 5 exist.
Customer Valid() {
  // The new-customer template supplies the fields not set here, so a change to the template can
  // make every case below fail at once.
  Customer c = DecodeCustomer(NewCustomerTemplate());
  c.id = "C00001";
  c.salesTaxCode = 5;
  return c;
}

// Code 7, used in the cases below, is refused here, while the 5 set by Valid() passes.
bool KnownTaxCode(int code) {
  return code == 0 || code == 5;
}

struct CheckCase {
  const char* name;
  // Edits the customer in place; a case that spoils several fields shows which check is made
  // first.
  std::function<void(Customer&)> change;
  // Empty when the customer must pass.
  std::optional<EditFailure> expected;
};

TEST(CustomerChecks, FirstFailureGivesItsMessageAndField) {
  const std::vector<CheckCase> cases = {
      {"valid regular", [](Customer&) {}, std::nullopt},
      {"account type", [](Customer& c) { c.accountType = "X"; },
       EditFailure{"INVALID ACCOUNT TYPE - MUST BE R (REGULAR) OR B (BAL. FWD.)", 6}},
      {"account type in small letters", [](Customer& c) { c.accountType = "b"; },
       EditFailure{"INVALID ACCOUNT TYPE - MUST BE R (REGULAR) OR B (BAL. FWD.)", 6}},
      {"service charge code 4", [](Customer& c) { c.serviceChargeCode = 4; },
       EditFailure{"INVALID SERVICE CHARGE CODE!", 7}},
      {"service charge code 3 is the last", [](Customer& c) { c.serviceChargeCode = 3; },
       std::nullopt},
      {"terms code 5", [](Customer& c) { c.termsCode = 5; }, EditFailure{"INVALID TERMS CODE!", 8}},
      {"terms code -1", [](Customer& c) { c.termsCode = -1; },
       EditFailure{"INVALID TERMS CODE!", 8}},
      {"discount below 0", [](Customer& c) { c.discountPercent = -1; },
       EditFailure{"INVALID DISCOUNT PERCENT AMOUNT", 10}},
      {"discount too big for its field", [](Customer& c) { c.discountPercent = 32768; },
       EditFailure{"INVALID DISCOUNT PERCENT AMOUNT", 10}},
      {"amount last debit", [](Customer& c) { c.lastDebitAmount = -1; },
       EditFailure{"INVALID AMOUNT LAST DEBIT AMOUNT", 13}},
      {"ytd debits", [](Customer& c) { c.ytdDebits = -0.5; },
       EditFailure{"INVALID YTD DEBITS AMOUNT", 14}},
      {"credit limit", [](Customer& c) { c.creditLimit = -100; },
       EditFailure{"INVALID CREDIT LIMIT AMOUNT", 11}},
      {"positive amount last credit", [](Customer& c) { c.lastCreditAmount = 1; },
       EditFailure{"INVALID AMOUNT LAST CREDIT AMOUNT", 16}},
      {"positive ytd credits", [](Customer& c) { c.ytdCredits = 1234; },
       EditFailure{"INVALID YTD CREDITS AMOUNT", 17}},
      {"credits may be negative", [](Customer& c) { c.ytdCredits = c.lastCreditAmount = -1234; },
       std::nullopt},
      {"tax code not in the file", [](Customer& c) { c.salesTaxCode = 7; },
       EditFailure{"INVALID TAX CODE!", 9}},
      {"debit amounts come before the credit limit",
       [](Customer& c) {
         // The debit failure, field 14, wins over the credit limit, field 11: the checks do not
         // run in field number order.
         c.creditLimit = -1;
         c.ytdDebits = -1;
       },
       EditFailure{"INVALID YTD DEBITS AMOUNT", 14}},
      {"account type comes first",
       [](Customer& c) {
         c.accountType = " ";
         c.termsCode = 9;
         c.salesTaxCode = 7;
       },
       EditFailure{"INVALID ACCOUNT TYPE - MUST BE R (REGULAR) OR B (BAL. FWD.)", 6}},
      {"amounts before the tax code",
       [](Customer& c) {
         // Field 16 is reported ahead of the tax code's field 9, so the tax code is checked after
         // the amounts.
         c.salesTaxCode = 7;
         c.lastCreditAmount = 5;
       },
       EditFailure{"INVALID AMOUNT LAST CREDIT AMOUNT", 16}},
  };
  for (const CheckCase& test : cases) {
    // A new customer for each case, so that one case's bad values cannot cause the next one's
    // failure.
    Customer c = Valid();
    test.change(c);
    EXPECT_EQ(CheckCustomer(c, KnownTaxCode), test.expected) << test.name;
  }
}

TEST(CustomerChecks, BalanceForwardAgeingMustAddUpToTheCurrentBalance) {
  struct Ageing {
    double activity, period1, period2, over;
    bool accepted;
  };
  // The four parts are summed and compared with 10000: 6000 + 4000.004 is off by 0.004 and passes,
  // 6000 + 4000.01 is off by 0.01 and fails.
  const Ageing cases[] = {
      {6000, 4000, 0, 0, true},       {6000, 3999, 0, 0, false},    {0, 0, 0, 10000, true},
      {2500, 2500, 2500, 2500, true}, {6000, 4000.004, 0, 0, true},  // within 0.005 of a cent
      {6000, 4000.01, 0, 0, false},
  };
  for (const Ageing& a : cases) {
    Customer c = Valid();
    // The sum is checked for type B; the type R customer at the end of this test passes without
    // it.
    c.accountType = "B";
    c.currentBalance = 10000;
    c.currentActivity = a.activity;
    c.ageingPeriod1 = a.period1;
    c.ageingPeriod2 = a.period2;
    c.overAgeingPeriods = a.over;
    const auto failure = CheckCustomer(c, KnownTaxCode);
    if (a.accepted) {
      EXPECT_FALSE(failure) << a.period1;
    } else {
      EXPECT_EQ(failure,
                (EditFailure{"THE SUM OF THE BAL. FWD. AGEING DOES NOT EQUAL CURRENT BALANCE", 18}))
          << a.period1;
    }
  }
  // A regular customer's ageing is not looked at.
  Customer regular = Valid();
  regular.currentBalance = 10000;
  EXPECT_FALSE(CheckCustomer(regular, KnownTaxCode));
}

TEST(CustomerScreens, AgeingLabelsFromThePeriod) {
  const std::string script =
      "[M1247ZL]CURRENT ACTIVITY..:[M1347]  1 - @@@.........:[M1447]@@@ - @@@.........:"
      "[M1547]OVER @@@..........:<>";
  // The four @@@ marks are filled in order with the period, the period + 1, twice the period and
  // twice the period again: 30, 31, 60, 60. Each number is right-aligned in three places, so the
  // labels keep their width.
  EXPECT_EQ(birk::AgeingLabels(script, 30),
            "[M1247ZL]CURRENT ACTIVITY..:[M1347]  1 -  30.........:[M1447] 31 -  60.........:"
            "[M1547]OVER  60..........:<>");
  // With 120 the numbers 120, 121 and 240 take all three places and no padding is left.
  const std::string wide = birk::AgeingLabels(script, 120);
  for (const char* label : {"  1 - 120.", "[M1447]121 - 240.", "[M1547]OVER 240."})
    EXPECT_NE(wide.find(label), std::string::npos) << label;
  // The bracketed position code is dropped, the colon stays.
  EXPECT_EQ(birk::LabelText("[M0947ZL]AMOUNT LAST CREDIT:"), "AMOUNT LAST CREDIT:");
}

}  // namespace
}  // namespace qm
