// The arithmetic of the service-charge run: customer selection, the item
// filter, average daily balance (balance-forward customers and regular
// customers document by document) and ending balance, the minimum charge.
#include "servicecharges/charges.h"

#include <gtest/gtest.h>

namespace qm::moss {
namespace {

constexpr int kStart = 9800;       // the run's starting date
constexpr int kEnd = kStart + 30;  // a 30-day period
constexpr char kRegular = 'R';
constexpr char kBalFwd = 'B';

ChargeRules Rules(char method) {
  ChargeRules r;
  r.method = method;
  r.customerTypes = '3';
  r.rates = {0, 18, 12, 0};
  return r;
}

ChargeCustomer Customer(char type, char code = '1') {
  ChargeCustomer c;
  c.accountType = type;
  c.serviceChargeCode = code;
  c.lastServiceChargeDate = -18263;  // never charged
  c.balanceForwardDate = -18263;
  return c;
}

ChargeItem Item(const char* document, char type, int day, double amount) {
  return ChargeItem{document, type, kStart + day, amount};
}

struct Expected {
  double amountDue;
  double subject;
  double charge;
  std::string document;
  std::optional<int> documentDay;
};

struct ChargeCase {
  const char* name;
  ChargeRules rules;
  ChargeCustomer customer;
  std::vector<ChargeItem> items;
  std::vector<Expected> expected;
};

ChargeRules WithMinimum(ChargeRules r, double minimum) {
  r.minimumCharge = minimum;
  return r;
}
ChargeRules WithoutPastCharges(ChargeRules r) {
  r.includePastCharges = false;
  return r;
}
ChargeCustomer WithBalanceForward(ChargeCustomer c, double amount, double pastCharges, int day) {
  c.balanceForward = amount;
  c.serviceChargesInBalanceForward = pastCharges;
  c.balanceForwardDate = kStart + day;
  return c;
}

std::vector<ChargeCase> Cases() {
  const ChargeRules adb = Rules('A');
  const ChargeRules ending = Rules('E');
  const ChargeCustomer regular = Customer(kRegular);
  const ChargeCustomer balFwd = Customer(kBalFwd);
  const std::vector<ChargeItem> paidOnDay15 = {Item("000100", 'S', 0, 100),
                                               Item("000100", 'P', 15, -100)};
  const std::vector<ChargeItem> creditFirst = {Item("000200", 'P', 5, -100),
                                               Item("000200", 'S', 10, 100)};
  // 50.00 owed all period, and 100.00 due on the ending date.
  const std::vector<ChargeItem> dueAtEnd = {Item("000300", 'S', 0, 50),
                                            Item("000301", 'S', 30, 100)};
  const std::vector<ChargeItem> withPastCharge = {Item("000400", 'S', 0, 100),
                                                  Item("000401", 'V', 0, 5)};
  return {
      // sum = 100 x 30 - 100 x 15 = 1500, average 50.00, 0.7397 rounded.
      {"PaidInvoiceEighteenPercentThirtyDays",
       adb,
       regular,
       paidOnDay15,
       {{0, 50.00, 0.74, "000100", 0}}},
      {"CreditBeforeAnyDebitCancelsLaterInvoice",
       WithMinimum(adb, 1.00),
       regular,
       creditFirst,
       {{0, 0, 0, "000200", 10}}},
      {"CreditBeforeAnyDebitBalanceForward",
       WithMinimum(adb, 1.00),
       balFwd,
       creditFirst,
       {{0, 0, 0, "", std::nullopt}}},
      // 150.00 paid on day 10 against 100.00 owed: 50.00 waits for the
      // invoice of day 20: sum = 3000 - 2000 + 1000 - 500 = 1500.
      {"CreditLargerThanOwedWaitsForLaterDebit",
       adb,
       balFwd,
       {Item("000500", 'S', 0, 100), Item("000501", 'P', 10, -150), Item("000502", 'S', 20, 100)},
       {{50, 50.00, 0.74, "", std::nullopt}}},
      // 10.00 x 30 days at 18 % is 0.15.
      {"ChargeBelowMinimumIsRaised",
       WithMinimum(adb, 1.00),
       balFwd,
       {Item("000600", 'S', 0, 10)},
       {{10, 10.00, 1.00, "", std::nullopt}}},
      {"EndingBalanceBelowMinimumIsRaised",
       WithMinimum(ending, 2.50),
       regular,
       {Item("000600", 'S', 0, 10)},
       {{10, 10, 2.50, "", std::nullopt}}},
      // Weight 0 under average daily balance; not due yet under ending balance.
      {"DueOnEndingDateAverageDaily",
       adb,
       balFwd,
       dueAtEnd,
       {{150, 50.00, 0.74, "", std::nullopt}}},
      {"DueOnEndingDateEndingBalance",
       ending,
       balFwd,
       dueAtEnd,
       {{50, 50, 0.74, "", std::nullopt}}},
      // 305 or 280 x 30 days at 18 %: 4.5123 and 4.1425.
      {"PastChargesIncluded",
       ending,
       WithBalanceForward(balFwd, 200, 20, -10),
       withPastCharge,
       {{305, 305, 4.51, "", std::nullopt}}},
      {"PastChargesExcluded",
       WithoutPastCharges(ending),
       WithBalanceForward(balFwd, 200, 20, -10),
       withPastCharge,
       {{280, 280, 4.14, "", std::nullopt}}},
      // The same under average daily balance: the balance forward counts from
      // the period start.
      {"PastChargesExcludedAverageDaily",
       WithoutPastCharges(adb),
       WithBalanceForward(balFwd, 200, 20, -10),
       withPastCharge,
       {{280, 280.00, 4.14, "", std::nullopt}}},
      // A regular customer's balance forward fields are not his.
      {"RegularIgnoresBalanceForward",
       ending,
       WithBalanceForward(regular, 200, 20, -10),
       {Item("000400", 'S', 0, 100)},
       {{100, 100, 1.48, "", std::nullopt}}},
      // A balance forward dated after the ending date does not count yet.
      {"BalanceForwardAfterEndingDate",
       adb,
       WithBalanceForward(balFwd, 200, 0, 31),
       {Item("000400", 'S', 0, 100)},
       {{100, 100.00, 1.48, "", std::nullopt}}},
      {"EndingBalanceNothingOwedIsNotCharged", ending, regular, paidOnDay15, {}},
      {"AverageDailyNothingOwedBalanceForward",
       adb,
       balFwd,
       paidOnDay15,
       {{0, 0, 0, "", std::nullopt}}},
      // Owed for the last 10 of 30 days: divided by the customer's 30 days,
      // 1000 / 30 = 33.33, and the charge is 10 days of 100.00, 0.4932.
      {"LateDocumentDividedByCustomerDays",
       adb,
       regular,
       {Item("000700", 'S', 20, 100)},
       {{100, 33.33, 0.49, "000700", 20}}},
      // Dated by the earliest debit, whatever comes first in the key order
      // (000801: 6 x 24 netted by the waiting payment, then 100 x 18 less the
      // 34 still waiting x 18: 1188 / 30 = 39.60); a
      // document of credits only by its latest item; a document dated on or
      // after the ending date, or with nothing due yet, gives no charge.
      {"DocumentsOneChargeEach",
       adb,
       regular,
       {Item("000801", 'P', 2, -40), Item("000801", 'S', 12, 100), Item("000801", 'X', 6, 6),
        Item("000802", 'C', 3, -10), Item("000802", 'R', 8, -5), Item("000803", 'S', 30, 70),
        Item("000804", 'S', 31, 70)},
       {{66, 39.60, 0.59, "000801", 6}, {-15, 0, 0, "000802", 8}}},
      {"ItemsDueAfterEndingDateAreNotCounted",
       ending,
       regular,
       {Item("000900", 'S', 0, 100), Item("000901", 'S', 45, 1000)},
       {{100, 100, 1.48, "", std::nullopt}}},
  };
}

TEST(ChargeArithmetic, TableOfCases) {
  const BillingPeriod period{kStart, kEnd};
  for (const ChargeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const CustomerPeriod cp = SelectCustomer(c.rules, period, c.customer);
    ASSERT_EQ(cp.skip, Skip::kNone);
    const std::vector<Charge> got = CustomerCharges(c.rules, period, cp, c.customer, c.items);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Expected& e = c.expected[i];
      EXPECT_NEAR(got[i].amountDue, e.amountDue, 1e-9) << "charge " << i;
      EXPECT_DOUBLE_EQ(got[i].amountSubject, e.subject) << "charge " << i;
      EXPECT_DOUBLE_EQ(got[i].charge, e.charge) << "charge " << i;
      EXPECT_EQ(got[i].document, e.document) << "charge " << i;
      std::optional<int> date = e.documentDay;
      if (date) *date += kStart;
      EXPECT_EQ(got[i].documentDate, date) << "charge " << i;
    }
  }
}

TEST(ChargeArithmetic, SelectionSkipsCustomers) {
  const BillingPeriod period{kStart, kEnd};
  struct SelectionCase {
    const char* name;
    char types;
    ChargeCustomer customer;
    Skip skip;
    int days;
  };
  ChargeCustomer chargedOnDay10 = Customer(kRegular);
  chargedOnDay10.lastServiceChargeDate = kStart + 10;
  ChargeCustomer chargedOnEndingDate = Customer(kRegular);
  chargedOnEndingDate.lastServiceChargeDate = kEnd;
  ChargeCustomer chargedAfterEndingDate = Customer(kBalFwd);
  chargedAfterEndingDate.lastServiceChargeDate = kEnd + 3;
  const SelectionCase cases[] = {
      {"BalanceForwardOnlyTakesB", '1', Customer(kBalFwd), Skip::kNone, 30},
      {"BalanceForwardOnlySkipsRegular", '1', Customer(kRegular), Skip::kNotSelected, 0},
      {"AllButBalanceForwardSkipsB", '2', Customer(kBalFwd), Skip::kNotSelected, 0},
      {"AllButBalanceForwardTakesRegular", '2', Customer(kRegular), Skip::kNone, 30},
      {"AllTakesBoth", '3', Customer(kBalFwd), Skip::kNone, 30},
      {"TypeZeroTakesNobody", '0', Customer(kRegular), Skip::kNotSelected, 0},
      {"PeriodStartsAtLastServiceCharge", '3', chargedOnDay10, Skip::kNone, 20},
      {"ZeroDaysSinceLastServiceCharge", '3', chargedOnEndingDate, Skip::kNoDays, 0},
      {"LastServiceChargeAfterEndingDate", '3', chargedAfterEndingDate, Skip::kNoDays, -3},
      {"CodeWithZeroRate", '3', Customer(kRegular, '0'), Skip::kNoRate, 30},
      {"CodeThreeWithZeroRate", '3', Customer(kRegular, '3'), Skip::kNoRate, 30},
      {"CodeOutsideZeroToThree", '3', Customer(kRegular, '7'), Skip::kNoRate, 30},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChargeRules rules = Rules('A');
    rules.customerTypes = c.types;
    const CustomerPeriod cp = SelectCustomer(rules, period, c.customer);
    EXPECT_EQ(cp.skip, c.skip);
    if (c.skip != Skip::kNotSelected) {
      EXPECT_EQ(cp.days, c.days);
    }
  }
  ChargeRules rules = Rules('A');
  EXPECT_DOUBLE_EQ(SelectCustomer(rules, period, Customer(kRegular, '2')).rate, 12);
}

// The customer's period, not the run's, weighs the days.
TEST(ChargeArithmetic, PeriodFromLastServiceCharge) {
  const BillingPeriod period{kStart, kEnd};
  ChargeCustomer c = Customer(kBalFwd);
  c.lastServiceChargeDate = kStart + 20;
  const ChargeRules rules = Rules('A');
  const CustomerPeriod cp = SelectCustomer(rules, period, c);
  ASSERT_EQ(cp.days, 10);
  // Due before the period start: counted from the start, 10 days of 365.00.
  const std::vector<Charge> got =
      CustomerCharges(rules, period, cp, c, {Item("000100", 'S', 0, 365)});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_DOUBLE_EQ(got[0].amountSubject, 365);
  EXPECT_DOUBLE_EQ(got[0].charge, 1.80);
}

TEST(ChargeArithmetic, NearestCentRoundsHalvesAndAHairUp) {
  EXPECT_DOUBLE_EQ(NearestCent(0.7397), 0.74);
  EXPECT_DOUBLE_EQ(NearestCent(0.005), 0.01);
  EXPECT_DOUBLE_EQ(NearestCent(0.0049999995), 0.01);
  EXPECT_DOUBLE_EQ(NearestCent(0.0049), 0.00);
  EXPECT_DOUBLE_EQ(NearestCent(1234.565), 1234.57);
}

}  // namespace
}  // namespace qm::moss
