/*
 * Builds fixed-length records by starting from blanks and overwriting each field at its position,
 * so that whatever is not set stays blank. The functions only return strings; writing them to
 * files is left to the caller. The two key functions give the keys separately, and the invoice
 * records share one beginning made by InvoiceRecord.
 */
#include "servicecharges/charge_records.h"

#include "files/gl_distribution.h"
#include "shared/convert.h"

namespace qm::moss {

namespace {

// Positions count from 1, so position 8 is index 7. The value replaces as many bytes as it has;
// one that ran past the end would lengthen the record, so position and size must fit the record
// length.
void Put(std::string& record, int position, std::string_view value) {
  record.replace(static_cast<std::size_t>(position - 1), value.size(), value);
}

// For text of varying length: it is brought to the field's width first, so that it fills its own
// field and leaves the next one alone.
void PutText(std::string& record, int position, std::string_view text, std::size_t width) {
  Put(record, position, FixedWidth(text, width));
}

// An invoice record: the document letter, the number and the record letter.
std::string InvoiceRecord(std::string_view invoiceNumber, char recordLetter) {
  std::string record(kInvoiceRecordLength, ' ');
  Put(record, 1, "I");
  PutText(record, 2, invoiceNumber, 6);
  Put(record, 8, std::string(1, recordLetter));
  return record;
}

}  // namespace

// Six bytes of customer, six of invoice number and the letter: 13 bytes, which ServiceChargeItem
// also places at the start of the record.
std::string ServiceChargeItemKey(std::string_view customerId, std::string_view invoiceNumber) {
  return FixedWidth(customerId, 6) + FixedWidth(invoiceNumber, 6) + "V";
}

std::string ServiceChargeItem(std::string_view customerId, std::string_view invoiceNumber,
                              int endingDate, double totalCents) {
  std::string record(kItemRecordLength, ' ');
  Put(record, 1, ServiceChargeItemKey(customerId, invoiceNumber));
  // The same two-byte date goes into three neighbouring fields, at 15, 17 and 19.
  const std::string date = PackInt2(endingDate);
  Put(record, 15, date);
  Put(record, 17, date);
  Put(record, 19, date);
  Put(record, 21, PackInt2(0));
  Put(record, 23, PackNumber(totalCents));
  Put(record, 28, "SER. CHG. ");
  return record;
}

std::string GlTransferEntry(long long account, std::string_view reference, int entryDate,
                            double debitCents, double creditCents) {
  std::string record(kGlTransferRecordLength, ' ');
  // The account's digits fill positions 1 to 6, just before the "R" at 7.
  Put(record, 1, AccountDigits(account));
  Put(record, 7, "R");
  PutText(record, 8, reference, 6);
  Put(record, 14, PackInt2(entryDate));
  Put(record, 16, "SERV. CHG.");
  Put(record, 26, PackNumber(debitCents));
  Put(record, 31, PackNumber(creditCents));
  return record;
}

// The order differs from the record's own beginning: for invoice 001234 and letter A the key is
// "001234IA", while the record starts with "I001234A".
std::string InvoiceKey(std::string_view invoiceNumber, char recordLetter) {
  return FixedWidth(invoiceNumber, 6) + "I" + std::string(1, recordLetter);
}

std::string InvoiceHeaderA(std::string_view invoiceNumber, int invoiceDate,
                           const InvoiceCustomer& c) {
  std::string record = InvoiceRecord(invoiceNumber, 'A');
  Put(record, 9, PackInt2(invoiceDate));
  PutText(record, 11, c.id, 6);
  // Four fields of 25 bytes follow each other: 17, 42, 67 and 92. The last ends at 116, and the
  // rest of the record stays blank.
  PutText(record, 17, c.name, 25);
  PutText(record, 42, c.address1, 25);
  PutText(record, 67, c.address2, 25);
  PutText(record, 92, c.address3, 25);
  return record;
}

std::string InvoiceHeaderB(std::string_view invoiceNumber, std::string_view invoiceDateText,
                           std::string_view termsDescription) {
  std::string record = InvoiceRecord(invoiceNumber, 'B');
  PutText(record, 23, invoiceDateText, 8);
  PutText(record, 39, termsDescription, 11);
  return record;
}

std::string InvoiceChargeLine(std::string_view invoiceNumber, double chargeCents,
                              long long creditAccount, long long debitAccount,
                              const CommonArea& c) {
  std::string record = InvoiceRecord(invoiceNumber, 'L');
  // The "V" marks a charge line, as "M" marks a memo line; both are "L" records, so InvoiceKey
  // gives the same key for both.
  Put(record, 9, "V");
  Put(record, 11, PackNumber(chargeCents));
  // The accounts are packed like amounts, in four bytes each, credit before debit; hence the casts
  // to double.
  Put(record, 16, PackAmount4(static_cast<double>(creditAccount), c));
  Put(record, 20, PackAmount4(static_cast<double>(debitAccount), c));
  Put(record, 24, " SVC. CHG.E");
  return record;
}

std::string InvoiceMemoLine(std::string_view invoiceNumber, std::string_view memo) {
  std::string record = InvoiceRecord(invoiceNumber, 'L');
  Put(record, 9, "M");
  // The memo starts right after the "M" and takes 24 bytes, up to position 33.
  PutText(record, 10, memo, 24);
  return record;
}

}  // namespace qm::moss
