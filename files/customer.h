// The customer master record: one record per A/R customer in the file
// "ARMST" + generation digits + ".D" + company ID, keyed by the 6-character
// customer ID. Name and address, the codes for service charges, terms and
// sales tax, the running totals postings keep up to date and, for
// balance-forward customers, the balance brought forward and its ageing.
//
// Fields are read from and written to their positions in place, so bytes a
// program does not own survive a rewrite untouched.
#pragma once

#include <string>
#include <string_view>

#include "files/slots.h"

namespace qm {

// Widths of the 28 fields, in record order.
constexpr std::string_view kCustomerFieldWidths =
    "6,25,25,25,25,12,1,1,1,3,2,2,5,5,5,2,5,5,5,5,5,5,2,2,5,5,5,5";
// The fields fill the first 199 characters; the file holds 256-byte records.
constexpr int kCustomerRecordLength = 199;
constexpr int kCustomerFileRecordLength = 256;
constexpr int kCustomerIdLength = 6;

// Field numbers of the layout.
namespace custfield {
constexpr int kId = 1;
constexpr int kName = 2;
constexpr int kAddress1 = 3;
constexpr int kAddress2 = 4;
constexpr int kAddress3 = 5;
constexpr int kTelephone = 6;
constexpr int kAccountType = 7;        // "R" regular, "B" balance forward
constexpr int kServiceChargeCode = 8;  // one digit 0-3
constexpr int kTermsCode = 9;          // one digit 0-4
constexpr int kSalesTaxCode = 10;      // three digits, the SITAX key
constexpr int kDiscountPercent = 11;   // 2-byte integer, hundredths of a percent
constexpr int kLastDebitDate = 12;     // day numbers are 2-byte integers
constexpr int kLastDebitAmount = 13;   // amounts are 5-byte packed cents
constexpr int kYtdDebits = 14;
constexpr int kCreditLimit = 15;
constexpr int kLastCreditDate = 16;
constexpr int kLastCreditAmount = 17;  // zero or negative
constexpr int kYtdCredits = 18;        // zero or negative
constexpr int kCurrentBalance = 19;
constexpr int kBalanceForward = 20;
constexpr int kServiceChargesInBalanceForward = 21;
constexpr int kLastServiceCharge = 22;
constexpr int kLastServiceChargeDate = 23;
constexpr int kBalanceForwardDate = 24;
constexpr int kCurrentActivity = 25;
constexpr int kAgeingPeriod1 = 26;
constexpr int kAgeingPeriod2 = 27;
constexpr int kOverAgeingPeriods = 28;
constexpr int kCount = 28;
}  // namespace custfield

constexpr char kRegularAccount = 'R';
constexpr char kBalanceForwardAccount = 'B';

// The layout built from kCustomerFieldWidths.
const FieldLayout& CustomerLayout();

// "ARMST" + "000" + ".D" + company ID in the A/R data directory.
std::string CustomerFileName(std::string_view dataPath, std::string_view generationDigits,
                             std::string_view companyId);
// "ACCOUNTS RECEIVABLE MASTER FILE FOR " + company ID.
std::string CustomerFileDescription(std::string_view companyId);

// The values of one customer: amounts in cents as floating numbers (the
// unpacked value), the discount percent in hundredths of a percent, dates as
// day numbers, texts at their field widths.
struct Customer {
  std::string id;
  std::string name;
  std::string address1;
  std::string address2;
  std::string address3;
  std::string telephone;
  std::string accountType;
  int serviceChargeCode = 0;
  int termsCode = 0;
  int salesTaxCode = 0;
  int discountPercent = 0;
  int lastDebitDate = 0;
  double lastDebitAmount = 0;
  double ytdDebits = 0;
  double creditLimit = 0;
  int lastCreditDate = 0;
  double lastCreditAmount = 0;
  double ytdCredits = 0;
  double currentBalance = 0;
  double balanceForward = 0;
  double serviceChargesInBalanceForward = 0;
  double lastServiceCharge = 0;
  int lastServiceChargeDate = 0;
  int balanceForwardDate = 0;
  double currentActivity = 0;
  double ageingPeriod1 = 0;
  double ageingPeriod2 = 0;
  double overAgeingPeriods = 0;

  bool operator==(const Customer&) const = default;
};

// The new-customer template: blanks with fields 7-28 at their values for a
// new customer ("R", codes "0", tax code "000", amounts 0, empty dates).
std::string NewCustomerTemplate();

Customer DecodeCustomer(std::string_view record);
// Writes the fields customer maintenance owns (1-20 and 25-28) into the
// record in place; the service-charge fields 21-24 keep their bytes.
void EncodeCustomer(std::string& record, const Customer& c);

bool IsBalanceForward(const Customer& c);
// The SITAX key of the customer's tax code: three digits, zero-filled.
std::string CustomerTaxKey(const Customer& c);

// Single fields by number.
double CustomerAmount(std::string_view record, int field);
void SetCustomerAmount(std::string& record, int field, double cents);
int CustomerDate(std::string_view record, int field);
void SetCustomerDate(std::string& record, int field, int day);

}  // namespace qm
