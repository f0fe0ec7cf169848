// The records a final service-charge run writes besides the customer: the
// service-charge item, the G/L transfer entries and the service-charge
// invoice records, built from blanks with their fields in place.
#pragma once

#include <string>
#include <string_view>

#include "shared/common_area.h"

namespace qm::moss {

constexpr int kItemRecordLength = 42;
constexpr int kGlTransferRecordLength = 40;
constexpr int kInvoiceRecordLength = 124;

// Customer ID + invoice number + "V".
std::string ServiceChargeItemKey(std::string_view customerId, std::string_view invoiceNumber);
// The item of a customer's service charges: dated the ending date, "SER. CHG. ".
std::string ServiceChargeItem(std::string_view customerId, std::string_view invoiceNumber,
                              int endingDate, double totalCents);

// A G/L transfer entry from the A/R module ("R"), described "SERV. CHG.".
// The key is the account's six digits.
std::string GlTransferEntry(long long account, std::string_view reference, int entryDate,
                            double debitCents, double creditCents);

// Service-charge invoice records; the key is the number, "I" and the letter.
std::string InvoiceKey(std::string_view invoiceNumber, char recordLetter);
struct InvoiceCustomer {
  std::string id, name, address1, address2, address3;
};
std::string InvoiceHeaderA(std::string_view invoiceNumber, int invoiceDate,
                           const InvoiceCustomer& c);
std::string InvoiceHeaderB(std::string_view invoiceNumber, std::string_view invoiceDateText,
                           std::string_view termsDescription);
std::string InvoiceChargeLine(std::string_view invoiceNumber, double chargeCents,
                              long long creditAccount, long long debitAccount, const CommonArea& c);
std::string InvoiceMemoLine(std::string_view invoiceNumber, std::string_view memo);

}  // namespace qm::moss
