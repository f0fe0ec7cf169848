/*
 * Converts customer master records between their fixed positions and the Customer struct, and
 * supplies the file's name, description and a blank starting record. A new customer begins as the
 * string from NewCustomerTemplate; DecodeCustomer turns a record into values to work with, and
 * EncodeCustomer puts values back into a record the caller already holds. Amounts use the default
 * amount form here, as no AmountForm is passed. The sales tax code is a number in the struct but
 * is written as the text that SalesTaxKey makes of it.
 */
#include "files/customer.h"

#include <array>

#include "console/dates.h"
#include "files/sales_tax.h"
#include "files/system_record.h"

namespace qm {

namespace {

using namespace custfield;

// Lists the fields for kCustomerLayout alone; the functions below name their fields themselves, so
// a new field has to be added here and in each of them.
constexpr std::array kFields = {kId,
                                kName,
                                kAddress1,
                                kAddress2,
                                kAddress3,
                                kTelephone,
                                kAccountType,
                                kServiceChargeCode,
                                kTermsCode,
                                kSalesTaxCode,
                                kDiscountPercent,
                                kLastDebitDate,
                                kLastDebitAmount,
                                kYtdDebits,
                                kCreditLimit,
                                kLastCreditDate,
                                kLastCreditAmount,
                                kYtdCredits,
                                kCurrentBalance,
                                kBalanceForward,
                                kServiceChargesInBalanceForward,
                                kLastServiceCharge,
                                kLastServiceChargeDate,
                                kBalanceForwardDate,
                                kCurrentActivity,
                                kAgeingPeriod1,
                                kAgeingPeriod2,
                                kOverAgeingPeriods};

}  // namespace

// The layout takes kCustomerFileRecordLength, whereas NewCustomerTemplate builds its string with
// kCustomerRecordLength; a change to one constant has to consider the other.
const RecordLayout kCustomerLayout{"customer", kCustomerFileRecordLength, kCustomerIdLength,
                                   kFields};

// The generation is part of the name, so each generation has a file of its own: digits "3" give
// the stem "ARMST3". The digits are used as passed, with any leading zeros.
std::string CustomerFileName(std::string_view dataPath, std::string_view generationDigits,
                             std::string_view companyId) {
  return DataFileName(dataPath, "ARMST" + std::string(generationDigits), companyId);
}

std::string CustomerFileDescription(std::string_view companyId) {
  return "ACCOUNTS RECEIVABLE MASTER FILE FOR " + std::string(companyId);
}

// The ID, name, address and telephone stay blank for the caller to fill. The numeric fields are
// given explicit values, so decoding the template does not depend on how blanks read as numbers.
std::string NewCustomerTemplate() {
  std::string record(kCustomerRecordLength, ' ');
  RecordPuts put{record};
  put.Text(kAccountType, "R");
  put.Int(kServiceChargeCode, 0);
  put.Int(kTermsCode, 0);
  put.Int(kSalesTaxCode, 0);
  put.Int(kDiscountPercent, 0);
  // Dates start as kEmptyDate, the marker for a date not yet set, so they must not join the zeroed
  // amounts below.
  for (const RecordField* date :
       {&kLastDebitDate, &kLastCreditDate, &kLastServiceChargeDate, &kBalanceForwardDate})
    put.Int(*date, kEmptyDate);
  // Covers the balances, ageing amounts and year-to-date totals as well as the credit limit, which
  // therefore starts at 0 and not blank.
  for (const RecordField* amount :
       {&kLastDebitAmount, &kYtdDebits, &kCreditLimit, &kLastCreditAmount, &kYtdCredits,
        &kCurrentBalance, &kBalanceForward, &kServiceChargesInBalanceForward, &kLastServiceCharge,
        &kCurrentActivity, &kAgeingPeriod1, &kAgeingPeriod2, &kOverAgeingPeriods})
    put.Amount(*amount, 0);
  return record;
}

// Values are taken over as stored, without checks on codes or dates. The account type stays text,
// which IsBalanceForward relies on.
Customer DecodeCustomer(std::string_view record) {
  Customer c;
  c.id = GetText(record, kId);
  c.name = GetText(record, kName);
  c.address1 = GetText(record, kAddress1);
  c.address2 = GetText(record, kAddress2);
  c.address3 = GetText(record, kAddress3);
  c.telephone = GetText(record, kTelephone);
  c.accountType = GetText(record, kAccountType);
  c.serviceChargeCode = GetInt(record, kServiceChargeCode);
  c.termsCode = GetInt(record, kTermsCode);
  c.salesTaxCode = GetInt(record, kSalesTaxCode);
  c.discountPercent = GetInt(record, kDiscountPercent);
  c.lastDebitDate = GetInt(record, kLastDebitDate);
  c.lastDebitAmount = GetAmount(record, kLastDebitAmount);
  c.ytdDebits = GetAmount(record, kYtdDebits);
  c.creditLimit = GetAmount(record, kCreditLimit);
  c.lastCreditDate = GetInt(record, kLastCreditDate);
  c.lastCreditAmount = GetAmount(record, kLastCreditAmount);
  c.ytdCredits = GetAmount(record, kYtdCredits);
  c.currentBalance = GetAmount(record, kCurrentBalance);
  c.balanceForward = GetAmount(record, kBalanceForward);
  c.serviceChargesInBalanceForward = GetAmount(record, kServiceChargesInBalanceForward);
  c.lastServiceCharge = GetAmount(record, kLastServiceCharge);
  c.lastServiceChargeDate = GetInt(record, kLastServiceChargeDate);
  c.balanceForwardDate = GetInt(record, kBalanceForwardDate);
  c.currentActivity = GetAmount(record, kCurrentActivity);
  c.ageingPeriod1 = GetAmount(record, kAgeingPeriod1);
  c.ageingPeriod2 = GetAmount(record, kAgeingPeriod2);
  c.overAgeingPeriods = GetAmount(record, kOverAgeingPeriods);
  return c;
}

// Puts go straight into the caller's record, not into a copy as in PutCompanyHeaderFields. After a
// non-zero status, fields may already have been changed, so the record should not be written to
// the file.
int EncodeCustomer(std::string& record, const Customer& c) {
  RecordPuts put{record};
  put.Text(kId, c.id);
  put.Text(kName, c.name);
  put.Text(kAddress1, c.address1);
  put.Text(kAddress2, c.address2);
  put.Text(kAddress3, c.address3);
  put.Text(kTelephone, c.telephone);
  put.Text(kAccountType, c.accountType);
  put.Int(kServiceChargeCode, c.serviceChargeCode);
  put.Int(kTermsCode, c.termsCode);
  // Written as key text, not with Int, so the field holds exactly what CustomerTaxKey returns for
  // the same customer. DecodeCustomer reads it back as a number.
  put.Text(kSalesTaxCode, CustomerTaxKey(c));
  put.Int(kDiscountPercent, c.discountPercent);
  put.Int(kLastDebitDate, c.lastDebitDate);
  put.Amount(kLastDebitAmount, c.lastDebitAmount);
  put.Amount(kYtdDebits, c.ytdDebits);
  put.Amount(kCreditLimit, c.creditLimit);
  put.Int(kLastCreditDate, c.lastCreditDate);
  put.Amount(kLastCreditAmount, c.lastCreditAmount);
  put.Amount(kYtdCredits, c.ytdCredits);
  put.Amount(kCurrentBalance, c.currentBalance);
  put.Amount(kBalanceForward, c.balanceForward);
  put.Amount(kCurrentActivity, c.currentActivity);
  put.Amount(kAgeingPeriod1, c.ageingPeriod1);
  put.Amount(kAgeingPeriod2, c.ageingPeriod2);
  put.Amount(kOverAgeingPeriods, c.overAgeingPeriods);
  return put.status;
}

bool IsBalanceForward(const Customer& c) {
  // Only the first character decides, and an empty type, as in a Customer not yet filled, counts
  // as no.
  return !c.accountType.empty() && c.accountType[0] == kBalanceForwardAccount;
}

// Gives callers the same key that EncodeCustomer stores, so the two cannot drift apart.
std::string CustomerTaxKey(const Customer& c) {
  return SalesTaxKey(c.salesTaxCode);
}

}  // namespace qm
