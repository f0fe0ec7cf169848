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

#include "files/record.h"

namespace qm {

// The fields fill the first 199 characters; the file holds 256-byte records.
constexpr int kCustomerRecordLength = 199;
constexpr int kCustomerFileRecordLength = 256;
constexpr int kCustomerIdLength = 6;

// The 28 fields, end to end.
namespace custfield {
inline constexpr RecordField kId{"id", 1, 6, FieldForm::kText};
inline constexpr RecordField kName{"name", 7, 25, FieldForm::kText};
inline constexpr RecordField kAddress1{"address1", 32, 25, FieldForm::kText};
inline constexpr RecordField kAddress2{"address2", 57, 25, FieldForm::kText};
inline constexpr RecordField kAddress3{"address3", 82, 25, FieldForm::kText};
inline constexpr RecordField kTelephone{"telephone", 107, 12, FieldForm::kText};
// "R" regular, "B" balance forward.
inline constexpr RecordField kAccountType{"accountType", 119, 1, FieldForm::kText};
inline constexpr RecordField kServiceChargeCode{"serviceChargeCode", 120, 1, FieldForm::kDigits};
inline constexpr RecordField kTermsCode{"termsCode", 121, 1, FieldForm::kDigits};
// Three digits, the SITAX key.
inline constexpr RecordField kSalesTaxCode{"salesTaxCode", 122, 3, FieldForm::kDigits};
// Hundredths of a percent.
inline constexpr RecordField kDiscountPercent{"discountPercent", 125, 2, FieldForm::kInt2};
inline constexpr RecordField kLastDebitDate{"lastDebitDate", 127, 2, FieldForm::kDate2};
inline constexpr RecordField kLastDebitAmount{"lastDebitAmount", 129, 5, FieldForm::kAmount5};
inline constexpr RecordField kYtdDebits{"ytdDebits", 134, 5, FieldForm::kAmount5};
inline constexpr RecordField kCreditLimit{"creditLimit", 139, 5, FieldForm::kAmount5};
inline constexpr RecordField kLastCreditDate{"lastCreditDate", 144, 2, FieldForm::kDate2};
// Zero or negative.
inline constexpr RecordField kLastCreditAmount{"lastCreditAmount", 146, 5, FieldForm::kAmount5};
inline constexpr RecordField kYtdCredits{"ytdCredits", 151, 5, FieldForm::kAmount5};
inline constexpr RecordField kCurrentBalance{"currentBalance", 156, 5, FieldForm::kAmount5};
inline constexpr RecordField kBalanceForward{"balanceForward", 161, 5, FieldForm::kAmount5};
inline constexpr RecordField kServiceChargesInBalanceForward{"serviceChargesInBalanceForward", 166,
                                                             5, FieldForm::kAmount5};
inline constexpr RecordField kLastServiceCharge{"lastServiceCharge", 171, 5, FieldForm::kAmount5};
inline constexpr RecordField kLastServiceChargeDate{"lastServiceChargeDate", 176, 2,
                                                    FieldForm::kDate2};
inline constexpr RecordField kBalanceForwardDate{"balanceForwardDate", 178, 2, FieldForm::kDate2};
inline constexpr RecordField kCurrentActivity{"currentActivity", 180, 5, FieldForm::kAmount5};
inline constexpr RecordField kAgeingPeriod1{"ageingPeriod1", 185, 5, FieldForm::kAmount5};
inline constexpr RecordField kAgeingPeriod2{"ageingPeriod2", 190, 5, FieldForm::kAmount5};
inline constexpr RecordField kOverAgeingPeriods{"overAgeingPeriods", 195, 5, FieldForm::kAmount5};
}  // namespace custfield

extern const RecordLayout kCustomerLayout;

constexpr char kRegularAccount = 'R';
constexpr char kBalanceForwardAccount = 'B';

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
// record in place; the service-charge fields 21-24 keep their bytes. 0, or
// status 6 when a value does not fit its field (the fields before it are
// written).
[[nodiscard]] int EncodeCustomer(std::string& record, const Customer& c);

bool IsBalanceForward(const Customer& c);
// The SITAX key of the customer's tax code: three digits, zero-filled.
std::string CustomerTaxKey(const Customer& c);

}  // namespace qm
