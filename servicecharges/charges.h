// The arithmetic of a service-charge run: which customers are charged, over
// which days, at which rate, and how much, by the average daily balance or the
// ending balance method. Pure functions over plain values; the program walks
// the files and hands the values in.
//
// Amounts here are in currency units (the stored cents divided by 100), dates
// are day numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::moss {

// The service-charge options of the A/R system record.
struct ChargeRules {
  char customerTypes = '3';  // TYPE OF CUSTOMERS: '1' bal. fwd only, '2' all but bal. fwd, '3' all
  double minimumCharge = 0;  // MINIMUM SERVICE CHARGE, currency units
  bool includePastCharges = true;  // INCLUDE PAST SVC.CHG
  char method = 'E';               // 'A' average daily balance, 'E' ending balance
  std::array<double, 4> rates{};   // annual percent of service-charge codes 0-3 (18.00 = 18 %)
};

// The billing period of the run.
struct BillingPeriod {
  int startingDate = 0;
  int endingDate = 0;
};

// What the calculation needs of a customer record.
struct ChargeCustomer {
  char accountType = 'R';         // 'R' regular, 'B' balance forward
  char serviceChargeCode = '0';   // '0'-'3'
  int lastServiceChargeDate = 0;  // the last final run's ending date
  double balanceForward = 0;
  double serviceChargesInBalanceForward = 0;
  int balanceForwardDate = 0;
};

// One A/R item of the customer.
struct ChargeItem {
  std::string document;  // key positions 7-12
  char type = 'S';       // key position 13
  int dueDate = 0;
  double amount = 0;  // debits positive, credits negative
};

// Why a customer gets no charge at all.
enum class Skip {
  kNone,
  kNotSelected,  // TYPE OF CUSTOMERS does not take the account type
  kNoDays,       // the period since the last service charge is empty
  kNoRate,       // the customer's service-charge code has no rate
};

// The customer's part of the billing period.
struct CustomerPeriod {
  Skip skip = Skip::kNone;
  int start = 0;    // the last service charge date, at the earliest the starting date
  int days = 0;     // ending date - start
  double rate = 0;  // annual percent
};

CustomerPeriod SelectCustomer(const ChargeRules& rules, const BillingPeriod& period,
                              const ChargeCustomer& customer);

// One charge as computed (before review and invoice numbers).
struct Charge {
  double amountDue = 0;      // the items (and balance forward) taken into account
  double amountSubject = 0;  // average daily balance or ending balance, to the cent
  double charge = 0;         // to the cent, at least the minimum once there is one
  std::string document;      // regular customers under average daily balance
  std::optional<int> documentDate;
};

// The charges of one customer, in the order the run takes them: one for a
// balance-forward customer or under the ending balance method (none when the
// ending balance is not charged), one per document for a regular customer
// under the average daily balance method (documents whose date is not before
// the ending date give none). Items in key order; the customer must have
// passed SelectCustomer.
std::vector<Charge> CustomerCharges(const ChargeRules& rules, const BillingPeriod& period,
                                    const CustomerPeriod& customerPeriod,
                                    const ChargeCustomer& customer,
                                    const std::vector<ChargeItem>& items);

// The item filter: with INCLUDE PAST SVC.CHG off, service-charge items ("V")
// do not count.
bool ItemCounts(const ChargeRules& rules, const ChargeItem& item);

// Average daily balance over a daily table of net amounts (offsets 0..days
// from the period start) and the charge at the annual rate. Credits reduce
// only what is already owed; a credit larger than that waits and offsets later
// debits from their own day on.
struct AverageAndCharge {
  double average = 0;
  double charge = 0;
};
AverageAndCharge AverageDailyCharge(const std::vector<double>& dailyTable, int days, double rate,
                                    double minimumCharge);

// nearest-cent(x): x to the cent, halves (and a hair below) up, for the
// non-negative amounts of the calculation.
double NearestCent(double x);

// Type letters of items that make a document an invoice.
constexpr const char* kDebitTypes = "SBFVXYZ";
constexpr char kServiceChargeType = 'V';

}  // namespace qm::moss
