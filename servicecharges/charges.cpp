/*
 * Computes what a customer is charged for a period, keeping nothing between calls. SelectCustomer
 * comes first and yields the days and the rate, or a reason to skip; CustomerCharges then takes
 * the method of the rules. The average method lays dated amounts into a DailyTable, which
 * AverageDailyCharge weighs by the days they stay open, once per document for regular customers
 * and once in all for others. The ending balance method adds up what is due and charges it for the
 * whole period.
 */
#include "servicecharges/charges.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm::moss {

namespace {

constexpr double kDaysInYear = 365;
// A hair above one half, so that a charge computed a rounding error below a
// half cent still rounds up.
constexpr double kHalfCentAndAHair = 0.50000008;

// The null character is excluded first because strchr would find the terminator of the list and
// report a match.
bool IsDebitType(char type) {
  return type != '\0' && std::strchr(kDebitTypes, type) != nullptr;
}

// The rate is in percent and a year has 365 days, leap years too: 18 % on 1,000.00 for 30 days
// gives 0.18 / 365 * 30 * 1000 = 14.79.
double AnnualCharge(double rate, int days, double amount) {
  return rate / 100 / kDaysInYear * days * amount;
}

// The daily table of one charge and the amount due beside it.
struct DailyTable {
  // Entry i is the net amount dated i days after periodStart. There are days + 1 entries, the last
  // one for the ending date.
  std::vector<double> net;
  double amountDue = 0;
  int periodStart = 0;

  DailyTable(int start, int days)
      : net(static_cast<std::size_t>(std::max(days, 0) + 1), 0.0), periodStart(start) {}

  // An amount counted from a date (raised to the period start if earlier).
  void Add(int date, double amount) {
    // With a start of 100 and 30 days, date 90 goes to entry 0 and counts for the whole period,
    // date 110 goes to entry 10, and date 131 is left out of both the table and amountDue.
    const int offset = std::max(date, periodStart) - periodStart;
    if (offset >= static_cast<int>(net.size())) return;  // after the period
    net[static_cast<std::size_t>(offset)] += amount;
    amountDue += amount;
  }
};

// The charge of a daily table. A balance-forward customer is charged only
// while something is due at the end; a regular customer's document is charged
// for the days it was owed even when it has been paid since.
Charge ChargeFromTable(const ChargeRules& rules, const DailyTable& table, const CustomerPeriod& cp,
                       bool onlyWhenDue) {
  Charge c;
  c.amountDue = table.amountDue;
  if (!onlyWhenDue || table.amountDue > 0) {
    const AverageAndCharge ac =
        AverageDailyCharge(table.net, cp.days, cp.rate, rules.minimumCharge);
    c.amountSubject = ac.average;
    c.charge = ac.charge;
  }
  return c;
}

// The balance forward as it counts for the run, and from when.
struct BalanceForward {
  double amount = 0;
  int date = 0;
};

BalanceForward CountedBalanceForward(const ChargeRules& rules, const BillingPeriod& period,
                                     const ChargeCustomer& customer) {
  BalanceForward bf{customer.balanceForward, customer.balanceForwardDate};
  double pastCharges = customer.serviceChargesInBalanceForward;
  // A balance dated after the period does not count. Its past charges are cleared with it, or the
  // subtraction below would turn the zero into a credit.
  if (period.endingDate < bf.date) {
    bf.amount = 0;
    pastCharges = 0;
    bf.date = period.endingDate;
  }
  if (!rules.includePastCharges) bf.amount -= pastCharges;
  return bf;
}

Charge BalanceForwardAverage(const ChargeRules& rules, const BillingPeriod& period,
                             const CustomerPeriod& cp, const ChargeCustomer& customer,
                             const std::vector<ChargeItem>& items) {
  // Items and balance forward share one table, so a credit offsets any debit of the customer, not
  // just those of its own document.
  DailyTable table(cp.start, cp.days);
  for (const ChargeItem& item : items)
    if (ItemCounts(rules, item) && item.dueDate <= period.endingDate)
      table.Add(item.dueDate, item.amount);
  const BalanceForward bf = CountedBalanceForward(rules, period, customer);
  table.Add(bf.date, bf.amount);
  return ChargeFromTable(rules, table, cp, true);
}

// A regular customer's documents, one charge each: a document is a run of
// items with the same document number.
std::vector<Charge> RegularAverages(const ChargeRules& rules, const BillingPeriod& period,
                                    const CustomerPeriod& cp,
                                    const std::vector<ChargeItem>& items) {
  std::vector<Charge> charges;
  auto item = items.begin();
  while (item != items.end()) {
    // Copied, because the inner loop moves the iterator past this document. Items must be grouped
    // by document; a number that turned up again later would give a second charge.
    const std::string document = item->document;
    DailyTable table(cp.start, cp.days);
    std::optional<int> documentDate;
    bool debitSeen = false;
    for (; item != items.end() && item->document == document; ++item) {
      // Skipped items still advance the iterator. A document with nothing but skipped items keeps
      // an empty date and gives no charge.
      if (!ItemCounts(rules, *item) || item->dueDate > period.endingDate) continue;
      // The document is dated by its earliest debit; until one is seen, by
      // the latest other item.
      if (!debitSeen) documentDate = item->dueDate;
      if (IsDebitType(item->type)) {
        debitSeen = true;
        // The date is set by now, so it can be dereferenced. A credit dated 120 followed by debits
        // of 110 and 105 gives 120, then 110, then 105.
        documentDate = std::min(*documentDate, item->dueDate);
      }
      table.Add(item->dueDate, item->amount);
    }
    if (!documentDate || period.endingDate <= *documentDate) continue;
    Charge c = ChargeFromTable(rules, table, cp, false);
    c.document = document;
    c.documentDate = documentDate;
    charges.push_back(c);
  }
  return charges;
}

std::optional<Charge> EndingBalance(const ChargeRules& rules, const BillingPeriod& period,
                                    const CustomerPeriod& cp, const ChargeCustomer& customer,
                                    const std::vector<ChargeItem>& items) {
  Charge c;
  // Items due on the ending date itself are left out here, while the average method takes them
  // into amountDue with a weight of 0 days.
  for (const ChargeItem& item : items)
    if (ItemCounts(rules, item) && item.dueDate < period.endingDate) c.amountDue += item.amount;
  if (customer.accountType == 'B' && customer.balanceForwardDate <= period.endingDate) {
    double bf = customer.balanceForward;
    if (!rules.includePastCharges) bf -= customer.serviceChargesInBalanceForward;
    c.amountDue += bf;
  }
  // Tested before the minimum is applied, so the minimum charge cannot fall on a customer who owes
  // nothing.
  if (c.amountDue <= 0) return std::nullopt;
  // The whole balance is charged for all the days of the period, whenever its items fell due.
  c.charge = NearestCent(AnnualCharge(cp.rate, cp.days, c.amountDue));
  if (c.charge < rules.minimumCharge) c.charge = rules.minimumCharge;
  if (c.charge <= 0) return std::nullopt;
  c.amountSubject = c.amountDue;
  return c;
}

}  // namespace

// For example, 14.7945 becomes floor(1479.95) = 1479, that is 14.79, and 14.795 becomes 14.80.
double NearestCent(double x) {
  return std::floor(x * 100 + kHalfCentAndAHair) / 100;
}

bool ItemCounts(const ChargeRules& rules, const ChargeItem& item) {
  return rules.includePastCharges || item.type != kServiceChargeType;
}

CustomerPeriod SelectCustomer(const ChargeRules& rules, const BillingPeriod& period,
                              const ChargeCustomer& customer) {
  CustomerPeriod cp;
  const bool balanceForward = customer.accountType == 'B';
  const bool taken = (rules.customerTypes == '1' && balanceForward) ||
                     (rules.customerTypes == '2' && !balanceForward) || rules.customerTypes == '3';
  if (!taken) {
    cp.skip = Skip::kNotSelected;
    return cp;
  }
  // Days up to the last service charge are not charged again: with a starting date of 100, a last
  // charge on 110 and an ending date of 130, 20 days remain.
  cp.start = std::max(customer.lastServiceChargeDate, period.startingDate);
  cp.days = period.endingDate - cp.start;
  if (cp.days <= 0) {
    cp.skip = Skip::kNoDays;
    return cp;
  }
  const char code = customer.serviceChargeCode;
  // A code outside '0' to '3' leaves the rate at 0 and ends as kNoRate, like a code whose rate is
  // zero.
  if (code >= '0' && code <= '3') cp.rate = rules.rates[static_cast<std::size_t>(code - '0')];
  if (cp.rate <= 0) cp.skip = Skip::kNoRate;
  return cp;
}

AverageAndCharge AverageDailyCharge(const std::vector<double>& dailyTable, int days, double rate,
                                    double minimumCharge) {
  double sum = 0;
  double openDebits = 0;
  double openCredits = 0;
  for (int i = 0; i <= days && i < static_cast<int>(dailyTable.size()); ++i) {
    const double amount = dailyTable[static_cast<std::size_t>(i)];
    // An amount counts from its day to the end of the period, so one on the last day weighs
    // nothing.
    const int weight = days - i;
    if (amount > 0) {
      sum += amount * weight;
      openDebits += amount;
    } else {
      openCredits -= amount;
    }
    // After each day at most one of the two open sums is above zero; the smaller has been used up
    // against the larger.
    const double netted = openDebits > 0 && openCredits > 0 ? std::min(openDebits, openCredits) : 0;
    if (netted > 0) {
      // Netted amounts stop counting from this day on. Over 30 days, a debit of 300 on day 0 and a
      // credit of 100 on day 10 give 9000 - 2000 = 7000, an average of 233.33. With the credit on
      // day 0 and the debit on day 10 it is 6000 - 2000 = 4000, or 133.33.
      sum -= netted * weight;
      openDebits -= netted;
      openCredits -= netted;
    }
  }
  AverageAndCharge result;
  const double average = days > 0 ? sum / days : 0;
  if (average <= 0) return result;
  // Computed from the unrounded average; rounding the average first could shift the charge by a
  // cent.
  result.charge = NearestCent(AnnualCharge(rate, days, average));
  result.average = NearestCent(average);
  if (result.charge < minimumCharge) result.charge = minimumCharge;
  return result;
}

std::vector<Charge> CustomerCharges(const ChargeRules& rules, const BillingPeriod& period,
                                    const CustomerPeriod& customerPeriod,
                                    const ChargeCustomer& customer,
                                    const std::vector<ChargeItem>& items) {
  if (rules.method == 'E') {
    const std::optional<Charge> c = EndingBalance(rules, period, customerPeriod, customer, items);
    if (!c) return {};
    return {*c};
  }
  // Account types other than 'R' take the single table, which gives one charge even when its
  // amount is 0.
  if (customer.accountType == 'R') return RegularAverages(rules, period, customerPeriod, items);
  return {BalanceForwardAverage(rules, period, customerPeriod, customer, items)};
}

}  // namespace qm::moss
