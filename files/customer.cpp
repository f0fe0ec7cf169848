#include "files/customer.h"

#include "console/dates.h"
#include "files/sales_tax.h"
#include "shared/convert.h"

namespace qm {

namespace {

using namespace custfield;

std::string Text(std::string_view record, int field) {
  return CustomerLayout().get(record, field);
}

// A text at exactly the field's width.
void PutText(std::string& record, int field, std::string_view value) {
  CustomerLayout().put(record, field,
                       FixedWidth(value, static_cast<std::size_t>(CustomerLayout().len(field))));
}

int Code(std::string_view record, int field) {
  return static_cast<int>(DecimalValue(Text(record, field)));
}

int Int2(std::string_view record, int field) {
  return UnpackInt2(Text(record, field));
}

void PutInt2(std::string& record, int field, int value) {
  CustomerLayout().put(record, field, PackInt2(value));
}

}  // namespace

const FieldLayout& CustomerLayout() {
  static const FieldLayout layout(kCustomerFieldWidths);
  return layout;
}

std::string CustomerFileName(std::string_view dataPath, std::string_view generationDigits,
                             std::string_view companyId) {
  return DataFileName(dataPath, "ARMST" + std::string(generationDigits), companyId);
}

std::string CustomerFileDescription(std::string_view companyId) {
  return "ACCOUNTS RECEIVABLE MASTER FILE FOR " + std::string(companyId);
}

std::string NewCustomerTemplate() {
  std::string record(kCustomerRecordLength, ' ');
  PutText(record, kAccountType, "R");
  PutText(record, kServiceChargeCode, "0");
  PutText(record, kTermsCode, "0");
  PutText(record, kSalesTaxCode, "000");
  PutInt2(record, kDiscountPercent, 0);
  for (int date : {kLastDebitDate, kLastCreditDate, kLastServiceChargeDate, kBalanceForwardDate})
    SetCustomerDate(record, date, kEmptyDate);
  for (int amount :
       {kLastDebitAmount, kYtdDebits, kCreditLimit, kLastCreditAmount, kYtdCredits, kCurrentBalance,
        kBalanceForward, kServiceChargesInBalanceForward, kLastServiceCharge, kCurrentActivity,
        kAgeingPeriod1, kAgeingPeriod2, kOverAgeingPeriods})
    SetCustomerAmount(record, amount, 0);
  return record;
}

Customer DecodeCustomer(std::string_view record) {
  Customer c;
  c.id = Text(record, kId);
  c.name = Text(record, kName);
  c.address1 = Text(record, kAddress1);
  c.address2 = Text(record, kAddress2);
  c.address3 = Text(record, kAddress3);
  c.telephone = Text(record, kTelephone);
  c.accountType = Text(record, kAccountType);
  c.serviceChargeCode = Code(record, kServiceChargeCode);
  c.termsCode = Code(record, kTermsCode);
  c.salesTaxCode = Code(record, kSalesTaxCode);
  c.discountPercent = Int2(record, kDiscountPercent);
  c.lastDebitDate = CustomerDate(record, kLastDebitDate);
  c.lastDebitAmount = CustomerAmount(record, kLastDebitAmount);
  c.ytdDebits = CustomerAmount(record, kYtdDebits);
  c.creditLimit = CustomerAmount(record, kCreditLimit);
  c.lastCreditDate = CustomerDate(record, kLastCreditDate);
  c.lastCreditAmount = CustomerAmount(record, kLastCreditAmount);
  c.ytdCredits = CustomerAmount(record, kYtdCredits);
  c.currentBalance = CustomerAmount(record, kCurrentBalance);
  c.balanceForward = CustomerAmount(record, kBalanceForward);
  c.serviceChargesInBalanceForward = CustomerAmount(record, kServiceChargesInBalanceForward);
  c.lastServiceCharge = CustomerAmount(record, kLastServiceCharge);
  c.lastServiceChargeDate = CustomerDate(record, kLastServiceChargeDate);
  c.balanceForwardDate = CustomerDate(record, kBalanceForwardDate);
  c.currentActivity = CustomerAmount(record, kCurrentActivity);
  c.ageingPeriod1 = CustomerAmount(record, kAgeingPeriod1);
  c.ageingPeriod2 = CustomerAmount(record, kAgeingPeriod2);
  c.overAgeingPeriods = CustomerAmount(record, kOverAgeingPeriods);
  return c;
}

void EncodeCustomer(std::string& record, const Customer& c) {
  PutText(record, kId, c.id);
  PutText(record, kName, c.name);
  PutText(record, kAddress1, c.address1);
  PutText(record, kAddress2, c.address2);
  PutText(record, kAddress3, c.address3);
  PutText(record, kTelephone, c.telephone);
  PutText(record, kAccountType, c.accountType);
  PutText(record, kServiceChargeCode, std::to_string(c.serviceChargeCode));
  PutText(record, kTermsCode, std::to_string(c.termsCode));
  PutText(record, kSalesTaxCode, CustomerTaxKey(c));
  PutInt2(record, kDiscountPercent, c.discountPercent);
  SetCustomerDate(record, kLastDebitDate, c.lastDebitDate);
  SetCustomerAmount(record, kLastDebitAmount, c.lastDebitAmount);
  SetCustomerAmount(record, kYtdDebits, c.ytdDebits);
  SetCustomerAmount(record, kCreditLimit, c.creditLimit);
  SetCustomerDate(record, kLastCreditDate, c.lastCreditDate);
  SetCustomerAmount(record, kLastCreditAmount, c.lastCreditAmount);
  SetCustomerAmount(record, kYtdCredits, c.ytdCredits);
  SetCustomerAmount(record, kCurrentBalance, c.currentBalance);
  SetCustomerAmount(record, kBalanceForward, c.balanceForward);
  SetCustomerAmount(record, kCurrentActivity, c.currentActivity);
  SetCustomerAmount(record, kAgeingPeriod1, c.ageingPeriod1);
  SetCustomerAmount(record, kAgeingPeriod2, c.ageingPeriod2);
  SetCustomerAmount(record, kOverAgeingPeriods, c.overAgeingPeriods);
}

bool IsBalanceForward(const Customer& c) {
  return !c.accountType.empty() && c.accountType[0] == kBalanceForwardAccount;
}

std::string CustomerTaxKey(const Customer& c) {
  return SalesTaxKey(c.salesTaxCode);
}

double CustomerAmount(std::string_view record, int field) {
  return UnpackNumber(Text(record, field));
}

void SetCustomerAmount(std::string& record, int field, double cents) {
  CustomerLayout().put(record, field, PackNumber(cents));
}

int CustomerDate(std::string_view record, int field) {
  return Int2(record, field);
}

void SetCustomerDate(std::string& record, int field, int day) {
  PutInt2(record, field, day);
}

}  // namespace qm
