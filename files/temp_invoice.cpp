/*
 * Builds and reads the fixed-length records of temporary invoices. A document starts with
 * NewInvoiceRecord, a Put function fills the buffer, and NextInvoiceRecord turns that same buffer
 * into the document's following record. The Put functions add to what the buffer already holds and
 * leave positions 1-8 alone, so one of those two calls has to come first. InvoiceKey forms the
 * matching key, the Decode functions read the header and the charge line back through the same
 * field definitions, and the layouts describe the record kinds field by field.
 */
#include "files/temp_invoice.h"

#include <array>
#include <cmath>

#include "console/dates.h"
#include "files/system_record.h"

namespace qm {

namespace {

using invfield::kDocumentLetter, invfield::kNumber, invfield::kRecordLetter;

constexpr std::array kHeaderFields = {
    kDocumentLetter,        kNumber,          kRecordLetter,        invheader::kDate,
    invheader::kCustomerId, invheader::kName, invheader::kAddress1, invheader::kAddress2,
    invheader::kAddress3};
constexpr std::array kTermsFields = {kDocumentLetter,
                                     kNumber,
                                     kRecordLetter,
                                     invterms::kPoNumber,
                                     invterms::kDateText,
                                     invterms::kSalesman,
                                     invterms::kTermsDescription,
                                     invterms::kTermsCode,
                                     invterms::kPoDate,
                                     invterms::kShipDate,
                                     invterms::kShippedVia,
                                     invterms::kOrderNumber,
                                     invterms::kTaxCode,
                                     invterms::kNet,
                                     invterms::kTax,
                                     invterms::kTotal,
                                     invterms::kDueDate};
constexpr std::array kChargeFields = {kDocumentLetter,        kNumber,
                                      kRecordLetter,          invline::kLineType,
                                      invline::kAmount,       invline::kCreditAccount,
                                      invline::kDebitAccount, invline::kDescription,
                                      invline::kTaxable,      invline::kItemCode,
                                      invline::kProductCode,  invline::kUnitOfMeasure,
                                      invline::kOrdered,      invline::kShipped,
                                      invline::kUnitPrice,    invline::kDiscountPercent,
                                      invline::kExtension,    invline::kDiscount};
// The memo text at 10-33 lies over the amount, accounts and description of a charge line (11-33),
// so the line type at 9 must be known before a line record is decoded.
constexpr std::array kMemoFields = {kDocumentLetter, kNumber, kRecordLetter, invline::kLineType,
                                    invline::kMemoText};
constexpr std::array kShipToFields = {kDocumentLetter, kNumber, kRecordLetter, invline::kLineType,
                                      invline::kShipTo};

}  // namespace

const RecordLayout kInvoiceHeaderLayout{"invoice-header", kTempInvoiceRecordLength,
                                        kTempInvoiceKeyLength, kHeaderFields, true};
const RecordLayout kInvoiceTermsLayout{"invoice-terms", kTempInvoiceRecordLength,
                                       kTempInvoiceKeyLength, kTermsFields, true};
const RecordLayout kInvoiceChargeLineLayout{"invoice-charge-line", kTempInvoiceRecordLength,
                                            kTempInvoiceKeyLength, kChargeFields, true};
const RecordLayout kInvoiceMemoLineLayout{"invoice-memo-line", kTempInvoiceRecordLength,
                                          kTempInvoiceKeyLength, kMemoFields, true};
const RecordLayout kInvoiceShipToLineLayout{"invoice-ship-to-line", kTempInvoiceRecordLength,
                                            kTempInvoiceKeyLength, kShipToFields, true};

std::string ProductInvoiceFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "SITIF", companyId);
}

std::string ServiceInvoiceFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "SITSF", companyId);
}

std::string ProductInvoiceFileDescription(std::string_view companyId) {
  return "TEMP. INVOICE FILE FOR " + std::string(companyId);
}

std::string ServiceChargeInvoiceFileDescription(std::string_view companyId) {
  return "INVOICE FILE FOR " + std::string(companyId);
}

std::string ServiceInvoiceFileDescription(std::string_view companyId) {
  return "TEMP. SERVICE INVOICE FILE FOR " + std::string(companyId);
}

// The key puts the number first, while the record puts the document letter first, so the key
// cannot be copied from positions 1-8. Number "123" with 'I' and 'A' gives "123   IA"; the padding
// keeps the two letters at places 7 and 8.
std::string InvoiceKey(std::string_view number, char documentLetter, char recordLetter) {
  return FixedWidth(number.substr(0, kInvoiceNumberLength), kInvoiceNumberLength) + documentLetter +
         recordLetter;
}

// The length test comes first because the next test indexes the eighth character. The number is
// compared as a plain prefix at the length passed: "12" also matches "123456IA", while "12" padded
// to six characters does not. Pass the padded number to match one document.
bool KeyIsOfDocument(std::string_view foundKey, std::string_view number) {
  return foundKey.size() >= static_cast<std::size_t>(kTempInvoiceKeyLength) &&
         foundKey[kTempInvoiceKeyLength - 1] != ' ' &&
         IsBlank(foundKey.substr(kTempInvoiceKeyLength)) && foundKey.starts_with(number);
}

// Whatever the buffer held before is dropped. One RecordPuts takes the three fields, so its status
// answers for all of them and must be checked before the record is used.
int NewInvoiceRecord(std::string_view number, char documentLetter, char recordLetter,
                     std::string& record) {
  record.assign(kTempInvoiceRecordLength, ' ');
  RecordPuts put{record};
  put.Text(kDocumentLetter, std::string(1, documentLetter));
  put.Text(kNumber, number);
  put.Text(kRecordLetter, std::string(1, recordLetter));
  return put.status;
}

// The record letter stands at 8, so kept is 7 and the 117 characters after it are blanked. Without
// this, fields of the previous record would show through wherever the next one places nothing.
void NextInvoiceRecord(std::string& record, char recordLetter) {
  const std::size_t kept = static_cast<std::size_t>(FieldPosition(kRecordLetter) - 1);
  // Brings the buffer to 124 characters first, so that the replace below starts inside the string
  // and reaches the record's end.
  record.resize(kTempInvoiceRecordLength, ' ');
  record.replace(kept, record.size() - kept, record.size() - kept, ' ');
  record[kept] = recordLetter;
}

// The description, with its leading blank, is exactly the 10 characters of its field. The values
// follow the member order of InvoiceChargeLine, so reordering that struct changes this line's
// meaning.
InvoiceChargeLine ServiceChargeLine(double cents, long long creditAccount, long long debitAccount) {
  return {cents, creditAccount, debitAccount, " SVC. CHG.", 'E'};
}

int PutInvoiceHeader(std::string& record, const InvoiceHeader& h) {
  RecordPuts put{record};
  put.Int(invheader::kDate, h.date);
  put.Text(invheader::kCustomerId, h.customerId);
  put.Text(invheader::kName, h.name);
  put.Text(invheader::kAddress1, h.address1);
  put.Text(invheader::kAddress2, h.address2);
  put.Text(invheader::kAddress3, h.address3);
  return put.status;
}

// The date is placed as text here, while the header record holds the day number itself. The other
// fields of the terms layout keep the blanks they had.
int PutInvoiceTerms(std::string& record, int date, std::string_view terms) {
  RecordPuts put{record};
  put.Text(invterms::kDateText, DaysToDate(date));
  put.Text(invterms::kTermsDescription, terms);
  return put.status;
}

// Marks the line as type 'V' whatever the caller put in the struct. The account numbers travel as
// doubles through the 4-character amount form, so DecodeChargeLine needs the same form to read
// them back. Positions from 35 on are not touched.
int PutChargeLine(std::string& record, const InvoiceChargeLine& line, const AmountForm& form) {
  RecordPuts put{record, form};
  put.Text(invline::kLineType, std::string(1, kServiceChargeLine));
  put.Amount(invline::kAmount, line.cents);
  put.Amount(invline::kCreditAccount, static_cast<double>(line.creditAccount));
  put.Amount(invline::kDebitAccount, static_cast<double>(line.debitAccount));
  put.Text(invline::kDescription, line.description);
  put.Text(invline::kTaxable, std::string(1, line.taxable));
  return put.status;
}

// The field takes 24 characters; a longer text is reported through the status, so the caller has
// to split it over several memo lines.
int PutMemoLine(std::string& record, std::string_view text) {
  RecordPuts put{record};
  put.Text(invline::kLineType, std::string(1, kMemoLine));
  put.Text(invline::kMemoText, text);
  return put.status;
}

InvoiceHeader DecodeInvoiceHeader(std::string_view record) {
  InvoiceHeader h;
  h.date = GetInt(record, invheader::kDate);
  h.customerId = GetText(record, invheader::kCustomerId);
  h.name = GetText(record, invheader::kName);
  h.address1 = GetText(record, invheader::kAddress1);
  h.address2 = GetText(record, invheader::kAddress2);
  h.address3 = GetText(record, invheader::kAddress3);
  return h;
}

// Does not look at the record letter or line type: the caller must know that this is a charge
// line, since a memo line's text would be read as amounts. The accounts are rounded because the
// amount form yields a double, and a plain cast could drop one from a value just below a whole
// number.
InvoiceChargeLine DecodeChargeLine(std::string_view record, const AmountForm& form) {
  InvoiceChargeLine line;
  line.cents = GetAmount(record, invline::kAmount);
  line.creditAccount = std::llround(GetAmount(record, invline::kCreditAccount, form));
  line.debitAccount = std::llround(GetAmount(record, invline::kDebitAccount, form));
  line.description = GetText(record, invline::kDescription);
  line.taxable = GetText(record, invline::kTaxable).front();
  return line;
}

}  // namespace qm
